#pragma once

#include <QColor>

namespace korvalt::ui {

// Colours of the stored layouts are written blue-green-red (0xFFFAF4 is red F4,
// green FA, blue FF); these turn them into QColor and back.
inline QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 toBgr(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// The shared grid colours, blue-green-red.
namespace bgr {
inline constexpr quint32 HeaderGrey = 0xA4A0A0;  // section header rows, white bold text
inline constexpr quint32 StripeLight = 0xFFFAF4; // even rows, first row under a header
inline constexpr quint32 StripeDark = 0xFFF1E1;  // odd rows
inline constexpr quint32 White = 0xFFFFFF;
inline constexpr quint32 Red = 0x0000FF;
inline constexpr quint32 Yellow = 0x00FFFF;
inline constexpr quint32 Green = 0x008000;
} // namespace bgr

inline QColor headerGrey()
{
    return fromBgr(bgr::HeaderGrey);
}
inline QColor stripeLight()
{
    return fromBgr(bgr::StripeLight);
}
inline QColor stripeDark()
{
    return fromBgr(bgr::StripeDark);
}

} // namespace korvalt::ui
