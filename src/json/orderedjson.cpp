/*
 * Builds, queries, compares and converts a tree of JSON values whose object members keep their
 * insertion order, and reads and writes that tree as text. A Value holds a kind and the payload
 * for it; object members sit in a list, joined by an index from key to position once there are
 * enough of them. For reading, loads runs a recursive descent Parser over the bytes, which fills
 * Values through append and insert. For writing, the dump functions walk a Value recursively and
 * append to one shared byte array. Doubles stay doubles through the text, since float_repr leaves
 * a point, an exponent or a NaN or Infinity word in it.
 */
#include "json/orderedjson.h"
#include "json/orderedjsondump.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ojson {

namespace {
// Lookups return references, so a miss needs an object that outlives the call; this one null
// serves every miss of at() and value().
const Value kNull;
}

Value Value::array(std::initializer_list<Value> items)
{
    Value v;
    v.m_kind = Kind::Array;
    v.m_items.assign(items.begin(), items.end());
    return v;
}

// Going through insert() means that a key listed twice keeps its first position and takes its last
// value, and that a long list gets its index.
Value Value::object(std::initializer_list<Member> members)
{
    Value v;
    v.m_kind = Kind::Object;
    for (const auto &m : members)
        v.insert(m.first, m.second);
    return v;
}

Value Value::fromQJson(const QJsonValue &j)
{
    switch (j.type()) {
    case QJsonValue::Bool:
        return Value(j.toBool());
    // 3.0 becomes Int 3 while 2.5 stays a Double. The bound is 2^53: from there on neighbouring
    // integers can share one double, so the integer of the text can no longer be told from it.
    case QJsonValue::Double: {
        const double d = j.toDouble();
        // Qt reads every number as a double; whole numbers within range were integers in the text.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
            return Value(static_cast<qint64>(d));
        return Value(d);
    }
    case QJsonValue::String:
        return Value(j.toString());
    case QJsonValue::Array: {
        Value v = array();
        for (const auto &item : j.toArray())
            v.append(fromQJson(item));
        return v;
    }
    case QJsonValue::Object: {
        Value v = object();
        const QJsonObject o = j.toObject();
        // QJsonObject iterates in key order, so the members are inserted sorted by key, not in the
        // order of the text they came from.
        for (auto it = o.begin(); it != o.end(); ++it)
            v.insert(it.key(), fromQJson(it.value()));
        return v;
    }
    default:
        return Value();
    }
}

// Converts recursively, passing the same refusedType down, so one string collects the result for
// the whole tree. A type without a case of its own does not stop the conversion: it becomes a
// string where QVariant offers that conversion, else null, and its name is reported. The caller
// can therefore get a usable Value and a refused type at once.
Value Value::fromVariant(const QVariant &var, QString *refusedType)
{
    switch (var.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Value();
    case QMetaType::Bool:
        return Value(var.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return Value(var.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(var.toDouble());
    case QMetaType::QString:
        return Value(var.toString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Value v = array();
        for (const auto &item : var.toList())
            v.append(fromVariant(item, refusedType));
        return v;
    }
    case QMetaType::QVariantMap: {
        Value v = object();
        const QVariantMap m = var.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            v.insert(it.key(), fromVariant(it.value(), refusedType));
        return v;
    }
    default:
        // Filled while still empty, so it names the first refused type met; the caller should pass
        // in an empty string. Null means the caller does not want to know.
        if (refusedType && refusedType->isEmpty())
            *refusedType = QString::fromLatin1(var.typeName());
        if (var.canConvert<QString>())
            return Value(var.toString());
        return Value();
    }
}

qint64 Value::toInt(qint64 fallback) const
{
    if (m_kind == Kind::Int || m_kind == Kind::Bool)
        return m_int;
    if (m_kind == Kind::Double)
        return static_cast<qint64>(m_double);
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (m_kind == Kind::Double)
        return m_double;
    if (m_kind == Kind::Int || m_kind == Kind::Bool)
        return static_cast<double>(m_int);
    return fallback;
}

int Value::size() const
{
    if (m_kind == Kind::Array)
        return static_cast<int>(m_items.size());
    if (m_kind == Kind::Object)
        return static_cast<int>(m_members.size());
    return 0;
}

// A wrong kind, a negative index and one past the end all give the shared null, so chained reads
// need no checks in between.
const Value &Value::at(int i) const
{
    if (m_kind != Kind::Array || i < 0 || i >= static_cast<int>(m_items.size()))
        return kNull;
    return m_items[static_cast<size_t>(i)];
}

// Unlike the const at(), this does not forgive a bad index: the container's at() throws. It
// neither changes the kind nor grows the array.
Value &Value::operator[](int i)
{
    return m_items.at(static_cast<size_t>(i));
}

void Value::append(Value v)
{
    // Any other kind is replaced by an empty array first, and what it held is dropped.
    if (m_kind != Kind::Array) {
        *this = array();
    }
    m_items.push_back(std::move(v));
}

namespace {
// Member count at which an object gets its index; with fewer, findMember compares the keys one
// after the other.
constexpr size_t kIndexFrom = 16;
}

// Returns the position in m_members, or -1. It relies on the index being either empty or complete:
// a non-empty index is believed without a look at the list, so code that adds, removes or moves
// members has to keep the two in step.
qsizetype Value::findMember(const QString &key) const
{
    if (!m_index.isEmpty())
        return m_index.value(key, -1);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].first == key)
            return qsizetype(i);
    return -1;
}

// Rebuilds the index from the list. Clearing comes before the size test so that an object
// shrinking from 16 members to 15 falls back to the plain search instead of keeping stale
// positions.
void Value::reindex()
{
    m_index.clear();
    if (m_members.size() < kIndexFrom)
        return;
    m_index.reserve(qsizetype(m_members.size()));
    for (size_t i = 0; i < m_members.size(); ++i)
        m_index.insert(m_members[i].first, qsizetype(i));
}

bool Value::contains(const QString &key) const
{
    return findMember(key) >= 0;
}

const Value &Value::value(const QString &key) const
{
    const qsizetype at = findMember(key);
    return at < 0 ? kNull : m_members[size_t(at)].second;
}

// Finds or creates: a missing key is appended at the end with a null value, and a value of another
// kind is first replaced by an empty object. Use value() to look without adding. The returned
// reference points into the member list, so it may not survive the next member added or removed.
Value &Value::operator[](const QString &key)
{
    if (m_kind != Kind::Object)
        *this = object();
    if (const qsizetype at = findMember(key); at >= 0)
        return m_members[size_t(at)].second;
    m_members.emplace_back(key, Value());
    // An existing index takes just the new entry. The 16th member finds no index yet and triggers
    // the full build, which covers the 15 before it too.
    if (!m_index.isEmpty())
        m_index.insert(key, qsizetype(m_members.size() - 1));
    else if (m_members.size() == kIndexFrom)
        reindex();
    return m_members.back().second;
}

// An existing key keeps its place in the order and has its value replaced.
void Value::insert(const QString &key, Value v)
{
    (*this)[key] = std::move(v);
}

bool Value::remove(const QString &key)
{
    const qsizetype at = findMember(key);
    if (at < 0)
        return false;
    m_members.erase(m_members.begin() + at);
    // Erasing moves every later member down by one, so their indexed positions are all out of
    // date; the rebuild makes removal from a large object cost a pass over its members.
    reindex();
    return true;
}

QJsonValue Value::toQJson() const
{
    switch (m_kind) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Bool:
        return QJsonValue(m_int != 0);
    case Kind::Int:
        return QJsonValue(m_int);
    case Kind::Double:
        return QJsonValue(m_double);
    case Kind::String:
        return QJsonValue(m_string);
    case Kind::Array: {
        QJsonArray a;
        for (const auto &item : m_items)
            a.append(item.toQJson());
        return a;
    }
    // QJsonObject sorts by key, so the insertion order does not survive this conversion; toVariant
    // loses it the same way through QVariantMap.
    case Kind::Object: {
        QJsonObject o;
        for (const auto &m : m_members)
            o.insert(m.first, m.second.toQJson());
        return o;
    }
    }
    return {};
}

QVariant Value::toVariant() const
{
    switch (m_kind) {
    case Kind::Null:
        // An invalid QVariant, which fromVariant turns back into null.
        return {};
    case Kind::Bool:
        return QVariant(m_int != 0);
    case Kind::Int:
        return QVariant(m_int);
    case Kind::Double:
        return QVariant(m_double);
    case Kind::String:
        return QVariant(m_string);
    case Kind::Array: {
        QVariantList l;
        for (const auto &item : m_items)
            l.append(item.toVariant());
        return l;
    }
    case Kind::Object: {
        QVariantMap m;
        for (const auto &member : m_members)
            m.insert(member.first, member.second.toVariant());
        return m;
    }
    }
    return {};
}

// Numbers compare by value across kinds, so Int 1 equals Double 1.0; other kinds must match first.
// Objects compare their member lists in order: {"a":1,"b":2} differs from {"b":2,"a":1}. A NaN is
// unequal even to itself.
bool Value::operator==(const Value &o) const
{
    if (isNumber() && o.isNumber()) {
        // Two integers are compared without a detour through double, which would make
        // 9007199254740992 and 9007199254740993 equal.
        if (m_kind == Kind::Int && o.m_kind == Kind::Int)
            return m_int == o.m_int;
        return toDouble() == o.toDouble();
    }
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return m_int == o.m_int;
    case Kind::String:
        return m_string == o.m_string;
    case Kind::Array:
        return m_items == o.m_items;
    case Kind::Object:
        return m_members == o.m_members;
    default:
        return false;
    }
}

// Gives the shortest digits that read back as the same double, in a form the Parser takes as a
// Double again. 100 gives "100.0", 0.1 gives "0.1", 1e16 gives "1e+16" and 0.00001 gives "1e-05".
// The non-finite words are the ones parseValue accepts; they are not standard JSON.
QString float_repr(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    // Match the original's repr: exponent form only outside [1e-4, 1e16).
    const double a = std::fabs(d);
    if (a != 0 && (a < 1e-4 || a >= 1e16)) {
        res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        s.assign(buf, res.ptr);
        // "1e+16" form: mantissa keeps no trailing ".0", exponent at least two digits.
        const auto e = s.find('e');
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            sign = exp[0];
            exp = exp.substr(1);
        }
        // Leading zeros are stripped, then one is put back if a single digit remains, so the width
        // does not depend on how to_chars pads: "05" goes to "5" and back to "05", while "300"
        // stays as it is.
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        if (exp.size() < 2)
            exp = "0" + exp;
        s = mant + "e" + sign + exp;
        return QString::fromStdString(s);
    }
    res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    s.assign(buf, res.ptr);
    // Whole numbers come without a point in fixed form; without the added ".0" the Parser would
    // read them back as Int.
    if (s.find('.') == std::string::npos)
        s += ".0";
    return QString::fromStdString(s);
}

namespace {

void writeString(QByteArray &out, const QString &s, bool ensure_ascii)
{
    // ensure_ascii escapes every UTF-16 unit outside space..tilde, so astral
    // characters come out as surrogate pairs; otherwise non-ASCII stays UTF-8
    // (a lone surrogate becomes U+FFFD). Encoded straight into `out`, room for the
    // longest form made first: this writer produces every draft file and stored
    // record, so it must not build a string or grow `out` per character.
    static constexpr char hex[] = "0123456789abcdef";
    const QChar *data = s.constData();
    const qsizetype n = s.size();
    const qsizetype start = out.size();
    // Six bytes per UTF-16 unit also bounds the UTF-8 forms, which take at most three for a single
    // unit and four for a surrogate pair. The two extra bytes are the quotes.
    const qsizetype longest = start + 2 + 6 * n;  // \uXXXX for every unit
    // At least doubling the capacity keeps a run of many short strings from reallocating for each
    // one.
    if (out.capacity() < longest)
        out.reserve(std::max(longest, 2 * out.capacity()));
    // The size is set to the upper bound so that p can write without checks. Nothing may resize
    // out until the loop is done, as that could move the buffer under p.
    out.resize(longest);
    char *p = out.data() + start;
    *p++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t u = data[i].unicode();
        if (u >= 0x20 && u < 0x7f && u != '"' && u != '\\') {
            *p++ = char(u);
            continue;
        }
        const char *escape = nullptr;
        switch (u) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        default: break;
        }
        if (escape) {
            *p++ = escape[0];
            *p++ = escape[1];
            continue;
        }
        if (u < 0x20 || ensure_ascii) {
            const char buf[6] = {'\\', 'u', hex[(u >> 12) & 0xf], hex[(u >> 8) & 0xf], hex[(u >> 4) & 0xf], hex[u & 0xf]};
            p = std::copy(buf, buf + 6, p);
            continue;
        }
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && data[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(u), data[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            cp = 0xfffd;
        }
        if (cp < 0x80) {
            *p++ = char(cp);  // DEL, kept as it is
            continue;
        }
        // Each branch writes the lead byte and any middle bytes; the last continuation byte is
        // common to all and follows the chain. For U+00E9 that is 0xC0 | 3 = C3, then 0x80 | 0x29
        // = A9.
        if (cp < 0x800) {
            *p++ = char(0xc0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *p++ = char(0xe0 | (cp >> 12));
            *p++ = char(0x80 | ((cp >> 6) & 0x3f));
        } else {
            *p++ = char(0xf0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3f));
            *p++ = char(0x80 | ((cp >> 6) & 0x3f));
        }
        *p++ = char(0x80 | (cp & 0x3f));
    }
    *p++ = '"';
    // Cuts off the part of the upper bound that was not used.
    out.resize(p - out.constData());
}

// Expects an indent of zero or more, which write() ensures by calling it in pretty mode alone. An
// indent of 0 still breaks lines, with no spaces.
void newline(QByteArray &out, const DumpOptions &opt, int depth)
{
    out += '\n';
    out.append(qsizetype(opt.indent) * depth, ' ');
}

// Appends v at the current end of out. depth is the nesting level of v itself: its items are
// indented one level deeper and its closing bracket at depth, while the opening bracket gets no
// indent because the caller has already placed it. A negative indent gives one line, {"a": [1,
// 2]}. No newline follows the value in either mode.
void write(QByteArray &out, const Value &v, const DumpOptions &opt, int depth)
{
    const bool pretty = opt.indent >= 0;
    // In pretty mode the line break follows the comma, so a space there would be left trailing at
    // the end of the line.
    const char *itemSep = pretty ? "," : ", ";
    switch (v.kind()) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case Value::Kind::Int:
        out += QByteArray::number(v.toInt());
        break;
    case Value::Kind::Double:
        out += float_repr(v.toDouble()).toLatin1();
        break;
    case Value::Kind::String:
        writeString(out, v.toString(), opt.ensure_ascii);
        break;
    case Value::Kind::Array: {
        // Empty containers stay on one line in pretty mode too; objects are handled alike.
        if (v.items().empty()) {
            out += "[]";
            break;
        }
        out += '[';
        bool first = true;
        for (const auto &item : v.items()) {
            if (!first)
                out += itemSep;
            first = false;
            if (pretty)
                newline(out, opt, depth + 1);
            write(out, item, opt, depth + 1);
        }
        if (pretty)
            newline(out, opt, depth);
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        if (v.members().empty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto &m : v.members()) {
            if (!first)
                out += itemSep;
            first = false;
            if (pretty)
                newline(out, opt, depth + 1);
            writeString(out, m.first, opt.ensure_ascii);
            out += ": ";
            write(out, m.second, opt, depth + 1);
        }
        if (pretty)
            newline(out, opt, depth);
        out += '}';
        break;
    }
    }
}

// All the parse functions share the cursor m_pos: each starts at the first byte of its construct
// and on success leaves the cursor just past the last. An empty optional means failure, with the
// reason already in m_error, so callers just pass it up. One Parser reads one document.
class Parser {
public:
    explicit Parser(const QByteArray &t) : m_text(t) {}

    std::optional<Value> parseDocument(QString *error)
    {
        // Whitespace is skipped on both sides of the byte order mark, so a mark after leading
        // blanks is accepted as well.
        skipWs();
        if (m_pos + 3 <= m_text.size() && std::memcmp(m_text.constData() + m_pos, "\xEF\xBB\xBF", 3) == 0)
            m_pos += 3;
        skipWs();
        auto v = parseValue(0);
        skipWs();
        // Checked when a value was read, so that a failure inside the value keeps its own message;
        // text such as "1 2" ends here.
        if (v && m_pos != m_text.size())
            fail("extra data");
        if (!m_error.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 at offset %2").arg(m_error).arg(m_pos);
            return std::nullopt;
        }
        return v;
    }

private:
    // The first failure wins, as it is the one nearest to the cause.
    void fail(const char *what)
    {
        if (m_error.isEmpty())
            m_error = QString::fromLatin1(what);
    }
    void skipWs()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_pos;
            else
                break;
        }
    }
    // Moves the cursor on a match alone, so the words can be tried in turn. What follows the word
    // is not looked at: in "truex" the x is left for the caller, which refuses it as extra data or
    // as a missing separator.
    bool consume(const char *word)
    {
        const auto n = static_cast<qsizetype>(std::strlen(word));
        if (m_text.mid(m_pos, n) == word) {
            m_pos += n;
            return true;
        }
        return false;
    }

    std::optional<Value> parseValue(int depth)
    {
        // Bounds the recursion, and with it the stack used by hostile or broken input. The
        // outermost value has depth 0, so 513 nested brackets are read and the 514th is refused.
        if (depth > 512) {
            fail("nesting too deep");
            return std::nullopt;
        }
        skipWs();
        if (m_pos >= m_text.size()) {
            fail("unexpected end");
            return std::nullopt;
        }
        const char c = m_text[m_pos];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"') {
            auto s = parseString();
            if (!s)
                return std::nullopt;
            return Value(*s);
        }
        if (consume("true"))
            return Value(true);
        if (consume("false"))
            return Value(false);
        if (consume("null"))
            return Value();
        if (consume("NaN"))
            return Value(std::nan(""));
        if (consume("Infinity"))
            return Value(HUGE_VAL);
        // Has to come before parseNumber, which takes the minus sign and then insists on a digit.
        if (consume("-Infinity"))
            return Value(-HUGE_VAL);
        return parseNumber();
    }

    bool isDigitAt(qsizetype pos) const
    {
        return pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9';
    }

    // The number grammar of JSON: no leading zeros, digits on both sides of the point and
    // after the exponent mark; a value beyond the double range is refused, not made 0.
    std::optional<Value> parseNumber()
    {
        const qsizetype start = m_pos;
        bool isFloat = false;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        if (!isDigitAt(m_pos)) {
            fail("expected value");
            return std::nullopt;
        }
        if (m_text[m_pos] == '0') {
            ++m_pos;
            if (isDigitAt(m_pos)) {
                fail("leading zero in number");
                return std::nullopt;
            }
        } else {
            while (isDigitAt(m_pos))
                ++m_pos;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            isFloat = true;
            ++m_pos;
            if (!isDigitAt(m_pos)) {
                fail("expected digit after decimal point");
                return std::nullopt;
            }
            while (isDigitAt(m_pos))
                ++m_pos;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            isFloat = true;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!isDigitAt(m_pos)) {
                fail("expected digit in exponent");
                return std::nullopt;
            }
            while (isDigitAt(m_pos))
                ++m_pos;
        }
        const char *first = m_text.constData() + start;
        const char *last = m_text.constData() + m_pos;
        // Text without a point or exponent becomes an Int if it fits 64 bits. A longer one falls
        // through and is read as a Double, so 9223372036854775808 is accepted with the precision
        // of a double.
        if (!isFloat) {
            qint64 i = 0;
            if (std::from_chars(first, last, i).ec == std::errc())
                return Value(i);
        }
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        // from_chars reports overflow and underflow with the same code and leaves d unset, so the
        // text itself has to tell 1e400, which is refused, from 1e-400, which becomes 0.0.
        if (r.ec == std::errc::result_out_of_range) {
            // Out of range is either too large (refused) or too small (zero, as every reader gives).
            if (magnitudeAtLeastOne(first, last)) {
                fail("number out of range");
                return std::nullopt;
            }
            d = *first == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != last || std::isinf(d)) {
            fail(std::isinf(d) ? "number out of range" : "bad number");
            return std::nullopt;
        }
        return Value(d);
    }

    // Whether a well-formed number text is at least 1 in magnitude: the power of ten of its
    // first significant digit, plus its exponent, is not negative.
    static bool magnitudeAtLeastOne(const char *p, const char *end)
    {
        if (*p == '-')
            ++p;
        qint64 wholeDigits = 0;
        qint64 firstSignificant = -1;  // position among all digits, the point skipped
        qint64 digits = 0;
        bool afterPoint = false;
        for (; p < end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                afterPoint = true;
                continue;
            }
            if (firstSignificant < 0 && *p != '0')
                firstSignificant = digits;
            ++digits;
            if (!afterPoint)
                ++wholeDigits;
        }
        if (firstSignificant < 0)
            return false;
        qint64 exponent = 0;
        bool negative = false;
        if (p < end) {
            ++p;
            if (*p == '+' || *p == '-')
                negative = *p++ == '-';
            // Saturates: an exponent this large decides alone.
            for (; p < end; ++p)
                exponent = std::min<qint64>(exponent * 10 + (*p - '0'), qint64(1) << 40);
        }
        return wholeDigits - 1 - firstSignificant + (negative ? -exponent : exponent) >= 0;
    }

    // Length of the well-formed UTF-8 sequence at `pos` (RFC 3629: no overlong forms, no
    // surrogates, nothing past U+10FFFF); 0 when the bytes there are not one.
    qsizetype utf8SequenceAt(qsizetype pos) const
    {
        const auto byte = [&](qsizetype i) {
            return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0u;
        };
        const unsigned b0 = byte(pos);
        const auto cont = [&](qsizetype i, unsigned lo = 0x80, unsigned hi = 0xBF) {
            const unsigned b = byte(i);
            return b >= lo && b <= hi;
        };
        if (b0 < 0x80)
            return 1;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            return cont(pos + 1) ? 2 : 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            // The second byte's range is narrowed for certain lead bytes: after E0 and F0 to shut
            // out overlong forms, after ED to shut out surrogates (ED A0 80 would be U+D800), and
            // after F4 to stay within U+10FFFF.
            const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
            return cont(pos + 1, lo, hi) && cont(pos + 2) ? 3 : 0;
        }
        if (b0 >= 0xF0 && b0 <= 0xF4) {
            const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
            return cont(pos + 1, lo, hi) && cont(pos + 2) && cont(pos + 3) ? 4 : 0;
        }
        return 0;
    }

    // Reads four hex digits of either case and leaves the cursor to the caller. "00e9" runs
    // through 0, 0, 14 and 14 * 16 + 9 = 233.
    std::optional<char16_t> hexUnit(qsizetype pos) const
    {
        if (pos + 4 > m_text.size())
            return std::nullopt;
        char16_t code = 0;
        for (qsizetype i = pos; i < pos + 4; ++i) {
            const char c = m_text[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            code = char16_t(code * 16 + digit);
        }
        return code;
    }

    std::optional<QString> parseString()
    {
        ++m_pos;  // opening quote
        QString out;
        // Plain bytes are not appended one by one: runStart marks where the pending run begins,
        // and flush() decodes it whole at an escape or at the closing quote.
        qsizetype runStart = m_pos;
        auto flush = [&] {
            if (m_pos > runStart)
                out += QString::fromUtf8(m_text.constData() + runStart, m_pos - runStart);
        };
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                flush();
                ++m_pos;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in string");
                return std::nullopt;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                // The check comes before decoding because fromUtf8 would quietly put replacement
                // characters in place of bad bytes instead of failing.
                const qsizetype n = utf8SequenceAt(m_pos);
                if (n == 0) {
                    fail("invalid UTF-8 in string");
                    return std::nullopt;
                }
                m_pos += n;
                continue;
            }
            if (c == '\\') {
                // Must run while the cursor is still on the backslash, or the backslash would
                // become part of the text.
                flush();
                ++m_pos;
                if (m_pos >= m_text.size())
                    break;
                const char e = m_text[m_pos++];
                switch (e) {
                case '"': out += QLatin1Char('"'); break;
                case '\\': out += QLatin1Char('\\'); break;
                case '/': out += QLatin1Char('/'); break;
                case 'b': out += QLatin1Char('\b'); break;
                case 'f': out += QLatin1Char('\f'); break;
                case 'n': out += QLatin1Char('\n'); break;
                case 'r': out += QLatin1Char('\r'); break;
                case 't': out += QLatin1Char('\t'); break;
                case 'u': {
                    // Exactly four hex digits; a lone surrogate stays as it is written.
                    const std::optional<char16_t> code = hexUnit(m_pos);
                    if (!code) {
                        fail("bad \\u escape");
                        return std::nullopt;
                    }
                    m_pos += 4;
                    out += QChar(*code);
                    break;
                }
                default:
                    fail("bad escape");
                    return std::nullopt;
                }
                // The next run begins after the escape, whose characters are already in out.
                runStart = m_pos;
                continue;
            }
            ++m_pos;
        }
        fail("unterminated string");
        return std::nullopt;
    }

    std::optional<Value> parseArray(int depth)
    {
        ++m_pos;
        Value arr = Value::array();
        skipWs();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return arr;
        }
        while (true) {
            auto item = parseValue(depth + 1);
            if (!item)
                return std::nullopt;
            arr.append(std::move(*item));
            skipWs();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                // After a comma another value is required, so the bracket in [1,] fails as
                // "expected value".
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return arr;
            }
            fail("expected , or ]");
            return std::nullopt;
        }
    }

    std::optional<Value> parseObject(int depth)
    {
        ++m_pos;
        Value obj = Value::object();
        skipWs();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return obj;
        }
        while (true) {
            skipWs();
            // Also reached after a comma, which is why {"a":1,} is refused.
            if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
                fail("expected key");
                return std::nullopt;
            }
            auto key = parseString();
            if (!key)
                return std::nullopt;
            skipWs();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                fail("expected :");
                return std::nullopt;
            }
            ++m_pos;
            auto val = parseValue(depth + 1);
            if (!val)
                return std::nullopt;
            // For a repeated key the last value wins, at the position where the key first
            // appeared.
            obj.insert(*key, std::move(*val));
            skipWs();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return obj;
            }
            fail("expected , or }");
            return std::nullopt;
        }
    }

    // A reference, not a copy: the byte array must outlive the Parser, as the argument of loads()
    // does.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

}  // namespace

QByteArray dumps(const Value &v, const DumpOptions &opt)
{
    QByteArray out;
    write(out, v, opt, 0);
    return out;
}

// Appends to what out already holds. depth is the level at which the value sits in the surrounding
// text, so that its inner lines and closing bracket line up there.
void dump_into(QByteArray &out, const Value &v, const DumpOptions &opt, int depth)
{
    write(out, v, opt, depth);
}

void dump_string_into(QByteArray &out, const QString &s, const DumpOptions &opt)
{
    writeString(out, s, opt.ensure_ascii);
}

// Returns nothing on failure, empty text included, and then sets error if it is not null; on
// success error is left untouched.
std::optional<Value> loads(const QByteArray &text, QString *error)
{
    return Parser(text).parseDocument(error);
}

}  // namespace ojson
