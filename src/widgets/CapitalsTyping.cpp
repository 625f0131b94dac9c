/*
 * Capitalises typed keys: a key press whose text upperCaseAZ changes is replaced by a copy
 * carrying the new text, which is sent to the watched box while the original is swallowed.
 */
#include "widgets/CapitalsTyping.h"

#include "core/Text.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tavisko {

bool CapitalsTyping::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = upperCaseAZ(key->text());
    // Unchanged text, empty included, lets the original key through untouched.
    if (text == key->text())
        return false;
    // Every other property is copied, so the box treats it as an ordinary key.
    QKeyEvent changed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                      key->nativeModifiers(), text, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &changed);
    return true;
}

} // namespace tavisko
