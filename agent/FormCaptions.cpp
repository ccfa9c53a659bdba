/*
 * Sets a button's caption and tooltip from the language, or falls back to the built-in caption.
 */
#include "agent/FormCaptions.h"

#include "shared/MultiLangInfo.h"

#include <QAbstractButton>

namespace orvel::agent {

void SetButtonCaption(QAbstractButton* button, const TMultiLangInfo* language, const char* key,
                      const QString& builtIn) {
  const LanguageCaption text =
      language != nullptr ? language->LookupCaption(QString::fromLatin1(key)) : LanguageCaption{};
  button->setText(text.found() ? text.caption : builtIn);
  // The hint is cleared when the key is missing, so a tooltip left by an earlier language does not
  // survive.
  button->setToolTip(text.found() ? text.hint : QString());
}

}  // namespace orvel::agent
