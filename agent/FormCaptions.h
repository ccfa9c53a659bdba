#pragma once

#include <QString>

class QAbstractButton;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// A button's caption from the language (the text before "@"; the text after
// it becomes the hint), or the built-in caption and no hint.
void SetButtonCaption(QAbstractButton* button, const TMultiLangInfo* language, const char* key,
                      const QString& builtIn);

}  // namespace orvel::agent
