#include "app/Look.h"

#include "print/Report.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>

namespace tavisko {

namespace {
constexpr int hintDelay = 100;
constexpr int hintDuration = 2000;

class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return hintDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt has no application-wide hint duration; every hint request passes here instead,
// so that no window has to set it on its controls.
class HintDuration : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->toolTip().isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), hintDuration);
        return true;
    }
};
}

void applyLook(QApplication &app)
{
    QApplication::setStyle(new HintStyle);
    app.installEventFilter(new HintDuration(&app));
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(255, 255, 0));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

    // A face's substitutes, and the families after a font's first, are where Qt looks
    // for the characters the face lacks: names in Chinese, Japanese or Korean come from
    // the face the reports print them in.
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue"), cjkFamily()});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {printFamily(QStringLiteral("Arial")), cjkFamily()});
    // The windows' own face is named as fontconfig resolves it: the platform's name may
    // be an alias such as "Sans Serif", and Qt would take a substitute for an alias as
    // the face itself.
    QFont windows = QApplication::font();
    windows.setFamilies({QFontInfo(windows).family(), cjkFamily()});
    QApplication::setFont(windows);

    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}

} // namespace tavisko
