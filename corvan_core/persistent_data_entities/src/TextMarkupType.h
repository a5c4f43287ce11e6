#pragma once

#include <QString>

#include <compare>

// How the text of a message is to be rendered.
class TextMarkupType
{
public:
    enum Value : qint8 {
        TextPlain = 1,
        TextHtml = 2,
        TextMarkdown = 3,
        TextCode = 4,
        TextLatex = 5,
    };

    constexpr TextMarkupType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes TextPlain.
    static TextMarkupType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(TextMarkupType, TextMarkupType) = default;

private:
    Value m_value;
};
