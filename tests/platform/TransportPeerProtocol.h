#pragma once

#include <cstdint>

// Messages understood by the TransportPeer test program. Every handler of the
// peer ends by posting kPeerReport {wParam = message handled, lParam = its
// wParam} to the origin, so a test sees what the peer handled and in which
// order.
namespace orvel::test {

inline constexpr const char* kPeerClass = "TEST_PEER";
inline constexpr const char* kOriginClass = "TEST_ORIGIN";

inline constexpr uint32_t kPeerEcho = 0x0401;        // sent: returns wParam + lParam
inline constexpr uint32_t kPeerCallBack = 0x0402;    // sent: posts kOriginNote, sends kOriginAsk, returns 1000 + answer
inline constexpr uint32_t kPeerPostToSelf = 0x0403;  // sent: posts kPeerSelfPosted to itself, returns 0
inline constexpr uint32_t kPeerSelfPosted = 0x0404;  // posted: only reports
inline constexpr uint32_t kPeerExit = 0x0405;        // sent: the peer ends without answering
inline constexpr uint32_t kPeerStall = 0x0406;       // sent: blocks wParam milliseconds, returns 1

inline constexpr uint32_t kPeerReport = 0x0500;  // peer → origin, posted
inline constexpr uint32_t kOriginNote = 0x0501;  // peer → origin, posted during kPeerCallBack
inline constexpr uint32_t kOriginAsk = 0x0502;   // peer → origin, sent during kPeerCallBack

}  // namespace orvel::test
