#include "print/Code128.h"

#include "print/Report.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavisko {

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
        throw PrintError(QStringLiteral("Code 128 van \"%1\": %2").arg(text, QString::fromUtf8(symbol->errtxt)));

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
