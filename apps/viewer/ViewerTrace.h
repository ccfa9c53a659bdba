#pragma once

#include <QString>

namespace orvel::viewer {

// Lines about what the viewer does, on standard output, for end-to-end
// tests and the benchmark (ORVEL_TERVO_TRACE=1). Times are wall-clock
// milliseconds, comparable between processes.
class ViewerTrace {
 public:
  explicit ViewerTrace(bool on) : on_(on) {}
  void Line(const QString& text) const;
  bool On() const { return on_; }

 private:
  bool on_;
};

}  // namespace orvel::viewer
