/*
 * Lists a capture device's input routes by walking upstream from the filter that feeds its video
 * input, through each crossbar reachable by pin connections. Walk programs nothing: for every
 * video input a crossbar can route to the current output, it either recurses into the crossbar
 * feeding that input or stores the finished route. Each route holds its hops from connector to
 * device, so front() is the physical connector, which InputType and InputName report. SelectRoute
 * then sets every hop of one route, video first and then its related audio pair.
 */
#include "viewer/engine/Crossbar.h"

#include "viewer/engine/graph/Filter.h"

namespace orvel {

namespace {
// Gives the pin's position among the filter's pins of its own direction, the numbering the
// crossbar control uses, or -1 when the pin is not on the filter.
int IndexAmong(const Filter& filter, const Pin* pin) {
  int index = 0;
  for (const auto& p : filter.Pins()) {
    if (p->Direction() != pin->Direction()) continue;
    if (p.get() == pin) return index;
    ++index;
  }
  return -1;
}
// Inverse of IndexAmong: returns the index-th pin of one direction, counting the index down as
// matching pins pass.
const Pin* PinAt(const Filter& filter, PinDirection direction, int index) {
  for (const auto& p : filter.Pins())
    if (p->Direction() == direction && index-- == 0) return p.get();
  return nullptr;
}
}  // namespace

// Without a start pin or a connected peer, no routes are listed and InputCount is 0.
TCrossbar::TCrossbar(const Pin* startPin) {
  if (startPin && startPin->Peer()) Walk(startPin->Peer(), {}, 0);
}

// hops is taken by value, so each input branch extends its own copy of the route.
void TCrossbar::Walk(const Pin* outputPin, Route hops, int depth) {
  if (depth > 4) return;  // crossbar chains are short; guards a loop
  Filter& filter = outputPin->Owner();
  auto* crossbar = dynamic_cast<CrossbarControl*>(filter.Interface(InterfaceKind::Crossbar, PinCategory::Any));
  if (!crossbar) return;
  const int output = IndexAmong(filter, outputPin);
  const auto outInfo = crossbar->PinInfo(PinDirection::Output, output);
  for (int input = 0; input < crossbar->InputCount(); ++input) {
    const auto inInfo = crossbar->PinInfo(PinDirection::Input, input);
    // Audio inputs form no routes of their own: they follow their video
    // input through its related pin.
    if (!inInfo || inInfo->connectorType >= kAudioTuner) continue;
    if (!crossbar->CanRoute(output, input)) continue;
    Hop hop;
    hop.crossbar = crossbar;
    hop.videoInput = input;
    hop.videoOutput = output;
    hop.audioInput = inInfo->relatedPin;
    hop.audioOutput = outInfo ? outInfo->relatedPin : -1;
    hop.inputType = inInfo->connectorType;
    hop.outputType = outInfo ? outInfo->connectorType : 0;
    hop.depth = depth;
    Route route = hops;
    // The upstream hop goes in front, so a finished route runs from depth n down to depth 0 at the
    // device.
    route.insert(route.begin(), hop);
    const Pin* inputPin = PinAt(filter, PinDirection::Input, input);
    if (inputPin && inputPin->Peer() &&
        inputPin->Peer()->Owner().Interface(InterfaceKind::Crossbar, PinCategory::Any))
      Walk(inputPin->Peer(), route, depth + 1);
    else
      routes_.push_back(route);
  }
}

bool TCrossbar::InputType(int index, int& type) const {
  if (index < 0 || index >= InputCount()) return false;
  type = routes_[std::size_t(index)].front().inputType;
  return true;
}

bool TCrossbar::InputName(int index, QString& name) const {
  int type = 0;
  if (!InputType(index, type)) return false;
  name = ConnectorName(type);
  return true;
}

bool TCrossbar::SelectRoute(int index) {
  if (index < 0 || index >= InputCount()) return false;
  current_ = index;
  bool ok = true;
  // Hops are set in route order, connector side first; the first failing Route call stops the loop
  // and makes the result false.
  for (const Hop& hop : routes_[std::size_t(index)]) {
    ok = hop.crossbar->Route(hop.videoOutput, hop.videoInput);
    if (ok && hop.audioInput != -1 && hop.audioOutput != -1)
      ok = hop.crossbar->Route(hop.audioOutput, hop.audioInput);
    if (!ok) break;
  }
  return ok;
}

QString TCrossbar::ConnectorName(int type) {
  static const char* const kVideo[] = {"Video Tuner", "Video Composite", "Video SVideo", "Video RGB",
                                       "Video YRYBY", "Video SerialDigital", "Video ParallelDigital",
                                       "Video SCSI", "Video AUX", "Video 1394", "Video USB", "Video Decoder",
                                       "Video Encoder", "Video Scart"};
  static const char* const kAudio[] = {"Audio Tuner", "Audio Line", "Audio Mic", "Audio AESDigital",
                                       "Audio SPDIFDigital", "Audio SCSI", "Audio AUX", "Audio 1394",
                                       "Audio USB", "Audio Decoder"};
  // Video types 1 to 14 and audio types 4096 to 4105 index their tables, so 4097 gives "Audio
  // Line".
  if (type >= 1 && type <= 14) return QString::fromLatin1(kVideo[type - 1]);
  if (type >= 4096 && type <= 4105) return QString::fromLatin1(kAudio[type - 4096]);
  return QStringLiteral("Unknown");
}

}  // namespace orvel
