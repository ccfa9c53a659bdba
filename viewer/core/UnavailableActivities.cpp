/*
 * Builds the "<feature> is not available yet." text and hands it to the notice callback. Each
 * unavailable command reports its own feature name, and the mosaic's start also returns false.
 */
#include "viewer/core/UnavailableActivities.h"

namespace orvel::viewer {

namespace {

// An empty notice callback makes every report silent; the commands still return as before.
void Tell(const UnavailableNotice& notice, const char* feature) {
  if (notice) notice(UnavailableText(QString::fromLatin1(feature)));
}

}  // namespace

QString UnavailableText(const QString& feature) { return feature + QStringLiteral(" is not available yet."); }

bool UnavailableMosaic::StartChannelPreview() {
  Tell(notice_, "Channel preview");
  return false;
}

void UnavailableSetupDialogs::ShowSetup() { Tell(notice_, "Setup"); }

void UnavailableSetupDialogs::RunWizard() { Tell(notice_, "The TV setup wizard"); }

void UnavailableSetupDialogs::AddMemoryChannel() { Tell(notice_, "Adding a memory channel"); }

void UnavailableSetupDialogs::AddFMPreset() { Tell(notice_, "Adding an FM preset"); }

}  // namespace orvel::viewer
