#include "print/Code128.h"

#include "print/Report.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavisko {

namespace {

// libzint's own reasons are English and name its error numbers; the sheet shows
// this in the symbol's place instead.
QString refusal(const QString &text, int error)
{
    const QString lead = QStringLiteral("Streepjescode niet mogelijk: ");
    // Code 128 carries Latin-1 only; naming the character tells the user what to
    // change (a typed €, or a ’ or – that a word processor put in).
    for (const char32_t c : text.toUcs4())
        if (c > 0xFF)
            return lead + QStringLiteral("het teken \"%1\" kan er niet in.").arg(QString::fromUcs4(&c, 1));
    if (text.isEmpty())
        return lead + QStringLiteral("de tekst is leeg.");
    if (error == ZINT_ERROR_TOO_LONG)
        return lead + QStringLiteral("de tekst is te lang.");
    return lead + QStringLiteral("deze tekst kan er niet in.");
}

} // namespace

Code128Symbol encodeCode128(const QString &text)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw PrintError(QStringLiteral("Code 128: geen geheugen voor het symbool"));
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    // Scale 0.5 makes one vector unit one module (libzint 2.11 counts in half modules
    // at scale 1); the quiet zones are left to the drawing.
    symbol->scale = 0.5f;
    const QByteArray utf8 = text.toUtf8();
    int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), utf8.size());
    if (error < ZINT_ERROR)
        error = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (error >= ZINT_ERROR)
        throw PrintError(refusal(text, error));

    Code128Symbol result;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        result.bars.append({int(std::lround(r->x)), int(std::lround(r->width))});
    std::sort(result.bars.begin(), result.bars.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    if (!result.bars.isEmpty()) {
        const int origin = result.bars.first().start;
        for (auto &bar : result.bars)
            bar.start -= origin;
        result.modules = result.bars.last().start + result.bars.last().width;
    }
    return result;
}

} // namespace tavisko
