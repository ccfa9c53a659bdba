#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// Keeps the desktop's screen saver and display power-off away while the
// viewer runs, through org.freedesktop.ScreenSaver on the session bus.
// Without such a service it does nothing and says so through active().
class ScreenSaverInhibitor {
 public:
  ScreenSaverInhibitor() = default;
  ~ScreenSaverInhibitor();
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  // True when the service accepted the request.
  bool Inhibit(const QString& application, const QString& reason);
  void Release();
  bool active() const { return cookie_.has_value(); }

 private:
  std::optional<uint32_t> cookie_;
};

}  // namespace orvel
