#pragma once

#include "shared/platform/MessageTransport.h"

#include <QString>

#include <cstdint>

namespace orvel {

// What makes one program unique: the lock it holds while it runs, the window
// class it listens on, and the message that brings it to the front.
struct InstanceIdentity {
  QString lockName;
  QString windowClass;
  uint32_t activationMessage = 0;
};

InstanceIdentity ViewerInstance();  // "ORVEL_TERVO_MUTEX", "ORVEL_TERVO"
InstanceIdentity AgentInstance();   // "ORVEL_TERVO_SCHEDULED_MUTEX", "ORVEL_SCHEDULED_RECORD"

// Keeps a program from running twice for one user.
//
// acquire() takes an exclusive lock on "<runtime folder>/<lock name>.lock".
// The lock belongs to the open file, so the system releases it when the
// process ends in any way; no stale lock survives a crash. When another
// instance holds it, the activation message is posted to that instance's
// window class and AlreadyRunning is returned: the caller then ends with
// exit code 0.
class SingleInstance {
 public:
  enum class Outcome {
    First,           // we hold the lock until this object is destroyed
    AlreadyRunning,  // the running instance was asked to come to the front
    Unavailable,     // no private runtime folder or the lock file cannot be opened
  };

  // The transport is only used to reach the running instance.
  SingleInstance(InstanceIdentity identity, MessageTransport& transport);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome acquire();

 private:
  InstanceIdentity identity_;
  MessageTransport& transport_;
  int lockFd_ = -1;
};

}  // namespace orvel
