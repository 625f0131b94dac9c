/*
 * Runs the command-line tools pdftotext, pdftoppm and zbarimg as child processes and turns what
 * they print into data a test can check. readWords parses the word boxes into one list of words
 * per page, in millimetres. The word helpers then find, filter and place-check words by text and
 * position. rasterize writes a page as a PNG, decode returns the barcode texts read from that
 * file, and darkRuns measures the dark stretches along one row of a loaded image.
 */
#include "support/PdfReadBack.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavisko {

namespace {
// 72 points make an inch of 25.4 mm, so a word at xMin 72 lies 25.4 mm from the left edge.
constexpr double mmPerPoint = 25.4 / 72;
}

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s or a crashed tool only records a failure; whatever it printed so far is
    // still returned.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << program.toStdString() << " did not finish";
    return process.readAllStandardOutput();
}

PdfPages readWords(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // One pattern matches both page starts and words, so in document order each word is added to
    // the most recently opened page.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    PdfPages pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            pages.append(QList<Word>());
            continue;
        }
        const QRectF points(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        // pdftotext writes the text as HTML.
        QString text = m.captured(5);
        // The entities are replaced with &amp; last, so a literal "&amp;lt;" ends as "&lt;" and
        // not as "<".
        text.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        pages.last().append({text, QRectF(points.topLeft() * mmPerPoint, points.bottomRight() * mmPerPoint)});
    }
    return pages;
}

const Word *findWord(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QStringList texts(const QList<Word> &words)
{
    QStringList list;
    for (const Word &w : words)
        list.append(w.text);
    return list;
}

// A word counts as on the same line when its vertical centre is within 1.5 mm of the anchor's and
// it starts right of the anchor's right edge; the result is sorted by left edge, whatever order
// pdftotext gave.
QStringList wordsRightOf(const QList<Word> &words, const Word &anchor)
{
    QList<Word> right;
    for (const Word &w : words)
        if (w.rect.left() > anchor.rect.right() && std::abs(w.rect.center().y() - anchor.rect.center().y()) < 1.5)
            right.append(w);
    std::sort(right.begin(), right.end(), [](const Word &a, const Word &b) { return a.rect.left() < b.rect.left(); });
    return texts(right);
}

::testing::AssertionResult wordAt(const QList<Word> &words, const QString &text, double left, double top)
{
    QString seen;
    for (const Word &w : words) {
        if (w.text != text)
            continue;
        // Both corners must agree within 0.3 mm; the first such match wins, even when the same
        // text also appears elsewhere.
        if (std::abs(w.rect.left() - left) <= 0.3 && std::abs(w.rect.top() - top) <= 0.3)
            return ::testing::AssertionSuccess();
        // Every other place the text was found is listed, so the failure message shows the nearest
        // misses.
        seen += QStringLiteral(" (%1, %2)").arg(w.rect.left()).arg(w.rect.top());
    }
    return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" not at (" << left << ", " << top
                                         << "); found at:" << (seen.isEmpty() ? " nowhere" : seen.toStdString());
}

// The left edge may sit up to 0.3 mm before the box but must be strictly before its right edge,
// and the top and bottom bounds are inclusive; the input order is kept.
QList<Word> wordsIn(const QList<Word> &words, const QRectF &box)
{
    QList<Word> inside;
    for (const Word &w : words)
        if (w.rect.left() >= box.left() - 0.3 && w.rect.left() < box.right() && w.rect.center().y() >= box.top()
            && w.rect.center().y() <= box.bottom())
            inside.append(w);
    return inside;
}

::testing::AssertionResult wordsStayInside(const QList<Word> &words, const QRectF &box)
{
    QString out;
    for (const Word &w : wordsIn(words, box))
        if (w.rect.right() > box.right() + 0.3)
            out += QStringLiteral(" \"%1\" to %2").arg(w.text).arg(w.rect.right());
    if (out.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "run out of the box from " << box.left() << " to " << box.right()
                                         << " mm:" << out.toStdString();
}

QString rasterize(const QString &pdf, int page, int dpi, const QString &imageBase, const QRect &crop)
{
    const QString number = QString::number(page);
    QStringList arguments{QStringLiteral("-r"),
                          QString::number(dpi),
                          QStringLiteral("-png"),
                          QStringLiteral("-f"),
                          number,
                          QStringLiteral("-l"),
                          number,
                          QStringLiteral("-singlefile")};
    // A default QRect is null, so without a crop the whole page is rasterized.
    if (!crop.isNull())
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y") << QString::number(crop.y())
                  << QStringLiteral("-W") << QString::number(crop.width()) << QStringLiteral("-H")
                  << QString::number(crop.height());
    // With -singlefile, pdftoppm names the output imageBase.png with no page suffix, which is the
    // name returned.
    runTool(QStringLiteral("pdftoppm"), arguments << pdf << imageBase);
    return imageBase + QStringLiteral(".png");
}

QStringList decode(const QString &png)
{
    // --raw prints each symbol's data on its own line without a type prefix, and -q drops the
    // status lines; sorting makes the result independent of where each symbol lies in the image.
    QStringList decoded =
        QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}))
            .split(u'\n', Qt::SkipEmptyParts);
    decoded.sort();
    return decoded;
}

// Each dark pixel either extends the last run, when it directly follows it, or starts a new one;
// dark pixels at x 3, 4, 5 and 9 give {3, 3} and {9, 1}.
QList<DarkRun> darkRuns(const QImage &image, int row)
{
    QList<DarkRun> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, row)) >= 128)
            continue;
        if (!runs.isEmpty() && runs.last().start + runs.last().length == x)
            ++runs.last().length;
        else
            runs.append({x, 1});
    }
    return runs;
}

} // namespace tavisko
