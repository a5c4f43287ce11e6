/*
 * Turns a JSON object into indented text, or measures that text, with one recursive walk shared by
 * both. The walk's function templates emit brackets, commas, blanks and values into a sink: the
 * writer appends them to a byte array, the counter adds up bytes and line breaks. As layout is
 * decided in the walk alone, the two results can differ only in how the sinks treat a piece.
 * Strings are the delicate case, since the writer escapes them while the counter takes their
 * length from a separate function with its own branches.
 */
#include "IndentedJson.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

namespace http_request_processor_impl {

namespace {

constexpr char IndentedJsonHexDigits[] = "0123456789abcdef";

// Appends to a buffer.
class IndentedJsonWriter
{
public:
    // Borrows the buffer, which must outlive the writer, and adds after whatever it already holds.
    explicit IndentedJsonWriter(QByteArray *out) : m_out(out) {}

    void append(const char *text, qsizetype size) { m_out->append(text, size); }
    void append(char c) { m_out->append(c); }
    void appendBlanks(qsizetype count) { m_out->append(count, ' '); }
    void appendNumber(const QByteArray &digits) { m_out->append(digits); }

    // Escapes as Qt's writer does: the quote, the backslash and control
    // characters as escapes, the rest as UTF-8, a lone surrogate as \uXXXX.
    void appendEscaped(QStringView text)
    {
        // Gathers the output on the stack, so that the byte array is appended to once per filled
        // buffer and not once per character.
        char buffer[256];
        qsizetype used = 0;
        const char16_t *it = text.utf16();
        const char16_t *const end = it + text.size();
        while (it != end) {
            if (used > qsizetype(sizeof(buffer)) - 6) {
                m_out->append(buffer, used);
                used = 0;
            }
            const char16_t unit = *it++;
            if (unit < 0x80) {
                if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                    buffer[used++] = char(unit);
                    continue;
                }
                buffer[used++] = '\\';
                switch (unit) {
                case u'"':
                    buffer[used++] = '"';
                    break;
                case u'\\':
                    buffer[used++] = '\\';
                    break;
                case u'\b':
                    buffer[used++] = 'b';
                    break;
                case u'\f':
                    buffer[used++] = 'f';
                    break;
                case u'\n':
                    buffer[used++] = 'n';
                    break;
                case u'\r':
                    buffer[used++] = 'r';
                    break;
                case u'\t':
                    buffer[used++] = 't';
                    break;
                default:
                    buffer[used++] = 'u';
                    buffer[used++] = '0';
                    buffer[used++] = '0';
                    buffer[used++] = IndentedJsonHexDigits[unit >> 4];
                    buffer[used++] = IndentedJsonHexDigits[unit & 0xf];
                    break;
                }
            } else if (unit < 0x800) {
                // Two bytes, of 5 and 6 bits: U+00E9 becomes c3 a9.
                buffer[used++] = char(0xc0 | (unit >> 6));
                buffer[used++] = char(0x80 | (unit & 0x3f));
            } else if (QChar::isHighSurrogate(unit) && it != end && QChar::isLowSurrogate(*it)) {
                // Takes the second half as well, or the next pass would see it as a lone one. The
                // pair d83d de00 is U+1F600 and becomes f0 9f 98 80.
                const char32_t point = QChar::surrogateToUcs4(unit, *it++);
                buffer[used++] = char(0xf0 | (point >> 18));
                buffer[used++] = char(0x80 | ((point >> 12) & 0x3f));
                buffer[used++] = char(0x80 | ((point >> 6) & 0x3f));
                buffer[used++] = char(0x80 | (point & 0x3f));
            } else if (QChar::isSurrogate(unit)) {
                buffer[used++] = '\\';
                buffer[used++] = 'u';
                buffer[used++] = IndentedJsonHexDigits[unit >> 12];
                buffer[used++] = IndentedJsonHexDigits[(unit >> 8) & 0xf];
                buffer[used++] = IndentedJsonHexDigits[(unit >> 4) & 0xf];
                buffer[used++] = IndentedJsonHexDigits[unit & 0xf];
            } else {
                // Three bytes, of 4, 6 and 6 bits: U+20AC becomes e2 82 ac.
                buffer[used++] = char(0xe0 | (unit >> 12));
                buffer[used++] = char(0x80 | ((unit >> 6) & 0x3f));
                buffer[used++] = char(0x80 | (unit & 0x3f));
            }
        }
        // What is left since the buffer was last emptied; for an empty text, nothing.
        m_out->append(buffer, used);
    }

private:
    QByteArray *const m_out;
};

// Counts what the writer would append.
class IndentedJsonCounter
{
public:
    // The walk passes its line breaks inside pieces such as ",\n" as well as alone, so both
    // overloads must look for them.
    void append(const char *text, qsizetype size)
    {
        m_size.bytes += size;
        m_size.lineBreaks += std::count(text, text + size, '\n');
    }
    void append(char c)
    {
        ++m_size.bytes;
        if (c == '\n')
            ++m_size.lineBreaks;
    }
    void appendBlanks(qsizetype count) { m_size.bytes += count; }
    void appendNumber(const QByteArray &digits) { m_size.bytes += digits.size(); }
    // Escapes never hold a line break.
    void appendEscaped(QStringView text) { m_size.bytes += IndentedJson::escapedBytes(text); }

    IndentedJson::Size size() const { return m_size; }

private:
    IndentedJson::Size m_size;
};

// Declared ahead because objects and arrays write their values through it, and it calls them for
// nested containers.
template<typename Sink>
void writeIndentedJsonValue(Sink *sink, const QJsonValue &value, int indent);

template<typename Sink>
void writeIndentedJsonString(Sink *sink, QStringView text)
{
    sink->append('"');
    sink->appendEscaped(text);
    sink->append('"');
}

// The members or items, each on a line of its own one level in, then the
// closing bracket at the container's own level.
template<typename Sink>
void writeIndentedJsonObject(Sink *sink, const QJsonObject &object, int indent)
{
    // The line break follows the bracket even when there are no members, so an empty object still
    // spans two lines.
    sink->append("{\n", 2);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it != object.constBegin())
            sink->append(",\n", 2);
        sink->appendBlanks(4 * (indent + 1));
        writeIndentedJsonString(sink, it.key());
        sink->append(": ", 2);
        // The value starts on its key's line, but gets the deeper level so that a nested
        // container's closing bracket lines up with that key.
        writeIndentedJsonValue(sink, it.value(), indent + 1);
    }
    // Ends the last member's line, which no comma follows. In an empty object the opening bracket
    // has already ended the line, and a second break would leave a blank one.
    if (!object.isEmpty())
        sink->append('\n');
    sink->appendBlanks(4 * indent);
    sink->append('}');
}

template<typename Sink>
void writeIndentedJsonArray(Sink *sink, const QJsonArray &array, int indent)
{
    sink->append("[\n", 2);
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0)
            sink->append(",\n", 2);
        sink->appendBlanks(4 * (indent + 1));
        writeIndentedJsonValue(sink, array.at(i), indent + 1);
    }
    if (!array.isEmpty())
        sink->append('\n');
    sink->appendBlanks(4 * indent);
    sink->append(']');
}

template<typename Sink>
void writeIndentedJsonValue(Sink *sink, const QJsonValue &value, int indent)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        if (value.toBool())
            sink->append("true", 4);
        else
            sink->append("false", 5);
        break;
    case QJsonValue::Double: {
        // An integer stays one; a double takes its shortest form, and
        // what is not finite has no JSON form.
        const QCborValue number = QCborValue::fromJsonValue(value);
        // The JSON type Double covers integers too. They are printed from the 64-bit integer, as
        // the floating-point format below may choose an exponent for large values.
        if (number.isInteger()) {
            sink->appendNumber(QByteArray::number(number.toInteger()));
        } else {
            const double d = number.toDouble();
            if (qIsFinite(d))
                sink->appendNumber(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
            else
                sink->append("null", 4);
        }
        break;
    }
    case QJsonValue::String:
        writeIndentedJsonString(sink, value.toString());
        break;
    case QJsonValue::Array:
        writeIndentedJsonArray(sink, value.toArray(), indent);
        break;
    case QJsonValue::Object:
        writeIndentedJsonObject(sink, value.toObject(), indent);
        break;
    case QJsonValue::Null:
    // Written like null, so that a key already sent to the sink is still followed by a value.
    case QJsonValue::Undefined:
        sink->append("null", 4);
        break;
    }
}

} // namespace

QByteArray IndentedJson::of(const QJsonObject &object)
{
    QByteArray out;
    // Spares small objects the first reallocations; larger ones grow the buffer as usual.
    out.reserve(256);
    IndentedJsonWriter writer(&out);
    writeIndentedJsonObject(&writer, object, 0);
    out.append('\n');
    return out;
}

IndentedJson::Size IndentedJson::size(const QJsonObject &object)
{
    IndentedJsonCounter counter;
    // Must take the same steps as of(), the closing line break included. An object with the one
    // member "a": 1 gives 2 + 4 + 3 + 2 + 1 + 1 + 1 + 1 = 15 bytes and 3 line breaks.
    writeIndentedJsonObject(&counter, object, 0);
    counter.append('\n');
    return counter.size();
}

// Mirrors the branches of the writer's appendEscaped(): a change to an escape there must be made
// here too, or size() no longer matches of(). A letter a, a quote and U+00E9 count 1 + 2 + 2 = 5.
qint64 IndentedJson::escapedBytes(QStringView text)
{
    qint64 bytes = 0;
    const char16_t *it = text.utf16();
    const char16_t *const end = it + text.size();
    while (it != end) {
        const char16_t unit = *it++;
        if (unit == u'"' || unit == u'\\' || unit == u'\b' || unit == u'\f' || unit == u'\n' || unit == u'\r'
            || unit == u'\t')
            bytes += 2;
        else if (unit < 0x20)
            bytes += 6; // \u00XX
        else if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && it != end && QChar::isLowSurrogate(*it)) {
            // Four bytes stand for both halves. Without the step past the second, it would count 6
            // more as a lone one.
            bytes += 4;
            ++it;
        } else if (QChar::isSurrogate(unit))
            bytes += 6; // a lone half goes out as \uXXXX
        else
            bytes += 3;
    }
    return bytes;
}

} // namespace http_request_processor_impl
