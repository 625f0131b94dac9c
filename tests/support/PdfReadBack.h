#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

namespace tavisko {

// Reading printed output back as a person would see it: the words of a PDF with their
// places (pdftotext -bbox) and the symbols a scanner decodes (pdftoppm + zbarimg).
// Millimetres from the page's top-left corner.
struct Word {
    QString text;
    QRectF rect;
};
using PdfPages = QList<QList<Word>>;

// Runs a tool to its end and returns what it printed; a tool that does not finish is a
// test failure.
QByteArray runTool(const QString &program, const QStringList &arguments);

// Every word of every page with its box.
PdfPages readWords(const QString &pdf);
const Word *findWord(const QList<Word> &words, const QString &text);
QStringList texts(const QList<Word> &words);
// The words on the line of the anchor word, right of it, left to right.
QStringList wordsRightOf(const QList<Word> &words, const Word &anchor);
// Whether the page has the word with its top-left corner within 0.3 mm of the place;
// otherwise says where the word was found.
::testing::AssertionResult wordAt(const QList<Word> &words, const QString &text, double left, double top);

// The words that begin inside the box: the left edge from 0.3 mm before the box's
// and before its right edge, the middle between its top and bottom; in the order
// read.
QList<Word> wordsIn(const QList<Word> &words, const QRectF &box);
// Whether every word that begins inside the box also ends inside it, within 0.3 mm;
// otherwise names those that run out.
::testing::AssertionResult wordsStayInside(const QList<Word> &words, const QRectF &box);

// One page (from 1) rasterized at the resolution into a PNG file, or only the part of
// it in `crop` (in dots); returns the file.
QString rasterize(const QString &pdf, int page, int dpi, const QString &imageBase, const QRect &crop = {});
// The symbols zbarimg decodes in an image file, sorted.
QStringList decode(const QString &png);

// A stretch of dark pixels (grey below 128) along one row of an image, in pixels.
struct DarkRun {
    int start = 0;
    int length = 0;
};
QList<DarkRun> darkRuns(const QImage &image, int row);

} // namespace tavisko
