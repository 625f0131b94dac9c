#pragma once

#include <QList>
#include <QString>

namespace tavisko {

// A Code 128 symbol as modules, encoded once by libzint: the dark bars as runs of
// modules from the symbol's first bar, without quiet zones. Drawing chooses the size
// of a module on the device. Value type.
struct Code128Symbol {
    struct Bar {
        int start = 0; // in modules
        int width = 0; // in modules
    };
    static constexpr int quietZone = 10; // modules of clear space wanted on each side
    // The module a scanner reads from paper, in millimetres: whole dots on the common
    // printers (3 at 300 dpi, 6 at 600; 2 at 203 dpi give 0.250 mm). A thinner module
    // is one dot of a label printer or less, which scanners miss.
    static constexpr double moduleMm = 0.254;

    QList<Bar> bars;
    int modules = 0; // the symbol's width without quiet zones

    int modulesWithQuietZones() const { return modules + 2 * quietZone; }
};

// The symbol of the text (UTF-8 input, code sets chosen by libzint); throws
// PrintError when the text cannot be encoded (an empty text, characters outside
// Latin-1, too long), with a short Dutch reason that a sheet can show in the
// symbol's place.
Code128Symbol encodeCode128(const QString &text);

} // namespace tavisko
