// Short item builders for the printed forms: every position in millimetres
// within the band, a text item as high as its type size needs.
#pragma once

#include "printing/Report.h"

namespace orvix::report {

inline TextStyle style(double size, bool bold = false, bool italic = false) {
    TextStyle s;
    s.pointSize = size;
    s.bold = bold;
    s.italic = italic;
    return s;
}

inline TextStyle underlined(TextStyle s) {
    s.underline = true;
    return s;
}

// A constant text.
inline Item T(double x, double y, double w, const QString& text, const TextStyle& s, Align a = Align::Left) {
    return report::text(QRectF(x, y, w, s.pointSize * 0.45), text, s, a);
}

// The value of a field, in the number picture format when one is given.
inline Item F(double x, double y, double w, const QString& field, const TextStyle& s, Align a = Align::Left,
              const QString& format = {}) {
    Item i = report::field(QRectF(x, y, w, s.pointSize * 0.45), field, s, a);
    i.format = format;
    return i;
}

// A horizontal rule from x1 to x2 at y.
inline Item ruled(double x1, double y, double x2, double width = 0.2) {
    return report::line(x1, y, x2, y, width);
}

} // namespace orvix::report
