/*
 * Finds a method word in a fixed table, ignoring case, and reports whether it was there.
 */
#include "HttpMethod.h"

bool parseHttpMethod(const QString &text, HttpMethod *method)
{
    static const struct {
        const char *word;
        HttpMethod method;
    } methods[] = {
        {"Get", HttpMethod::Get},         {"Head", HttpMethod::Head},       {"Post", HttpMethod::Post},
        {"Put", HttpMethod::Put},         {"Delete", HttpMethod::Delete},   {"Connect", HttpMethod::Connect},
        {"Options", HttpMethod::Options}, {"Trace", HttpMethod::Trace},     {"Patch", HttpMethod::Patch},
    };
    for (const auto &entry : methods) {
        if (text.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0) {
            *method = entry.method;
            return true;
        }
    }
    // For an unknown or empty word *method stays untouched, so callers must check the result
    // first.
    return false;
}
