/*
 * Finds V4L2 capture cards by scanning the video4linux and sound class folders under a sysfs root.
 * Each video and radio node is opened to read its capabilities. Nodes that fail to open or lack
 * both video capture and a radio tuner are dropped. The rest are grouped into cards by bus info,
 * else by the canonical path of their sysfs parent device, else by node path. Each card keeps its
 * first video and first radio node, a repeated name gets a number, and a sound capture device is
 * attached when SameCard matches its parent.
 */
#include "viewer/engine/devices/V4L2Discovery.h"

#include "viewer/engine/devices/V4L2Device.h"
#include "viewer/engine/devices/V4L2Mapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace orvel {

namespace {

constexpr const char* kVideoClass = "/sys/class/video4linux";
constexpr const char* kSoundClass = "/sys/class/sound";

// The probe results for one node, held until the nodes are grouped into cards.
struct Node {
  QString path;
  QString driver, card, busInfo, parent;
  uint32_t caps = 0;
  bool analog = false;
};

uint32_t DeviceCaps(const v4l2_capability& cap) {
  // With V4L2_CAP_DEVICE_CAPS set, device_caps describes this node alone; otherwise the whole
  // device's capabilities are used.
  return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

// Video nodes before radio nodes, each sorted by number (video10 after
// video9), so that cards are listed in the order of their video nodes.
QStringList NodeNames(const QString& folder) {
  QStringList names = QDir(folder).entryList({QStringLiteral("video*"), QStringLiteral("radio*")},
                                             QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
  // Names split into letters and a number: the greater prefix sorts first, so video comes before
  // radio, and equal prefixes compare numerically. Names that don't match fall back to plain
  // string order.
  static const QRegularExpression split(QStringLiteral("^([a-z]+)(\\d+)$"));
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const auto ma = split.match(a), mb = split.match(b);
    if (!ma.hasMatch() || !mb.hasMatch()) return a < b;
    if (ma.captured(1) != mb.captured(1)) return ma.captured(1) > mb.captured(1);
    return ma.captured(2).toInt() < mb.captured(2).toInt();
  });
  return names;
}

// Bus info groups a card's nodes first; without it the shared sysfs parent does, and a node with
// neither forms a card of its own.
QString GroupKey(const Node& node) {
  if (!node.busInfo.isEmpty()) return QStringLiteral("bus:") + node.busInfo;
  if (!node.parent.isEmpty()) return QStringLiteral("parent:") + node.parent;
  return QStringLiteral("node:") + node.path;
}

}  // namespace

V4L2Discovery::V4L2Discovery(std::shared_ptr<V4L2Io> io, QString sysRoot, V4L2WarningSink warn)
    : io_(std::move(io)), sysRoot_(std::move(sysRoot)), warn_(std::move(warn)) {
  // The trailing slash is dropped because the class folder paths are appended with their own
  // leading slash.
  if (sysRoot_.endsWith(QLatin1Char('/'))) sysRoot_.chop(1);
}

QString V4L2Discovery::ParentOf(const QString& classFolder) const {
  // Resolves the entry's device link; a link that can't be resolved gives an empty string, which
  // SameCard never matches.
  const QString target = QFileInfo(classFolder + QStringLiteral("/device")).canonicalFilePath();
  return target;
}

bool V4L2Discovery::SameCard(const QString& videoParent, const QString& soundParent) {
  if (videoParent.isEmpty() || soundParent.isEmpty()) return false;
  if (videoParent == soundParent) return true;
  // USB interfaces are named "<bus>-<port>:<configuration>.<interface>";
  // the video and the sound interface of one grabber share the device above.
  static const QRegularExpression usbInterface(QStringLiteral("^\\d+-[\\d.]+:\\d+\\.\\d+$"));
  // E.g. parents ending in 1-2/1-2:1.0 and 1-2/1-2:1.1 both match the interface pattern and share
  // the folder 1-2, so they count as one grabber.
  const QFileInfo v(videoParent), s(soundParent);
  return usbInterface.match(v.fileName()).hasMatch() && usbInterface.match(s.fileName()).hasMatch() &&
         v.absolutePath() == s.absolutePath();
}

std::vector<V4L2CardInfo> V4L2Discovery::Cards() const {
  const QString folder = sysRoot_ + QLatin1String(kVideoClass);
  std::vector<Node> nodes;
  for (const QString& name : NodeNames(folder)) {
    Node node;
    // The device path is built from the class entry's name under /dev.
    node.path = QStringLiteral("/dev/") + name;
    node.parent = ParentOf(folder + QLatin1Char('/') + name);
    // The node is opened only for this probe and closed when device leaves scope at the end of the
    // iteration.
    V4L2Device device(io_, node.path, warn_);
    if (!device.IsOpen()) continue;
    const auto cap = device.Capabilities();
    if (!cap) continue;
    node.driver = V4L2Text(cap->driver);
    node.card = V4L2Text(cap->card);
    node.busInfo = V4L2Text(cap->bus_info);
    node.caps = DeviceCaps(*cap);
    v4l2_standard standard{};
    // A node that answers the first standard enumeration is marked analog.
    node.analog = device.Ask(VIDIOC_ENUMSTD, &standard);
    nodes.push_back(node);
  }

  std::vector<V4L2CardInfo> cards;
  std::map<QString, std::size_t> byKey;
  for (const Node& node : nodes) {
    const bool video = node.caps & V4L2_CAP_VIDEO_CAPTURE;
    // A node counts as radio only with both the radio and tuner bits and no video capture, so a
    // combined node is handled as video.
    const bool radio = (node.caps & V4L2_CAP_RADIO) && (node.caps & V4L2_CAP_TUNER) && !video;
    if (!video && !radio) continue;  // VBI, output and metadata nodes
    const QString key = GroupKey(node);
    auto found = byKey.find(key);
    if (found == byKey.end()) {
      found = byKey.emplace(key, cards.size()).first;
      V4L2CardInfo card;
      // The card's name comes from the capability's card field, else from the driver name.
      card.name = node.card.isEmpty() ? node.driver : node.card;
      card.driver = node.driver;
      card.busInfo = node.busInfo;
      card.parent = node.parent;
      cards.push_back(card);
    }
    V4L2CardInfo& card = cards[found->second];
    // Later video nodes of a card are ignored, so the lowest-numbered one in NodeNames order
    // becomes the card's node and supplies the tuner and analog flags.
    if (video && card.videoNode.isEmpty()) {
      card.videoNode = node.path;
      card.hasTuner = (node.caps & V4L2_CAP_TUNER) != 0;
      card.analog = node.analog;
    } else if (radio && card.radioNode.isEmpty()) {
      card.radioNode = node.path;
    }
  }

  // Two cards of one model get numbers, so that each name picks one card.
  std::map<QString, int> seen;
  for (V4L2CardInfo& card : cards) {
    // The first card with a name keeps it, the second becomes "name #2" and the third "name #3".
    const int n = ++seen[card.name];
    if (n > 1) card.name += QStringLiteral(" #%1").arg(n);
  }
  const std::vector<SoundCaptureInfo> sounds = SoundCaptures();
  // Each card takes the first matching capture device in name order, and several cards may take
  // the same device.
  for (V4L2CardInfo& card : cards)
    for (const SoundCaptureInfo& sound : sounds)
      if (SameCard(card.parent, sound.parent)) {
        card.soundDevice = sound.device;
        break;
      }
  return cards;
}

std::vector<SoundCaptureInfo> V4L2Discovery::SoundCaptures() const {
  const QString folder = sysRoot_ + QLatin1String(kSoundClass);
  // Only ALSA capture PCM entries, pcmC<card>D<device>c, are kept; their two numbers form the
  // hw:card,device name.
  static const QRegularExpression capture(QStringLiteral("^pcmC(\\d+)D(\\d+)c$"));
  std::vector<SoundCaptureInfo> sounds;
  QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) {
    const auto m = capture.match(entry);
    if (!m.hasMatch()) continue;
    const QString cardFolder = folder + QStringLiteral("/card") + m.captured(1);
    SoundCaptureInfo sound;
    sound.device = QStringLiteral("hw:%1,%2").arg(m.captured(1), m.captured(2));
    QFile id(cardFolder + QStringLiteral("/id"));
    // The card's id file supplies the name; if the file is missing or empty, "card N" is used.
    if (id.open(QIODevice::ReadOnly)) sound.name = QString::fromUtf8(id.readAll()).trimmed();
    if (sound.name.isEmpty()) sound.name = QStringLiteral("card %1").arg(m.captured(1));
    // The parent is read from the sound card folder, not the PCM entry, so that it can match the
    // card's parent device.
    sound.parent = ParentOf(cardFolder);
    sounds.push_back(sound);
  }
  return sounds;
}

}  // namespace orvel
