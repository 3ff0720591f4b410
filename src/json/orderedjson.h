#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A JSON value that keeps the order of object keys, with the writer whose output
// other programs and stored records compare byte for byte:
// separators ", " and ": ", non-ASCII as \uXXXX unless kept, shortest round-trip floats.
namespace ojson {

class Value;
using Member = std::pair<QString, Value>;

class Value {
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_kind(Kind::Bool), m_int(b) {}
    Value(int i) : m_kind(Kind::Int), m_int(i) {}
    Value(qint64 i) : m_kind(Kind::Int), m_int(i) {}
    Value(double d) : m_kind(Kind::Double), m_double(d) {}
    Value(const QString &s) : m_kind(Kind::String), m_string(s) {}
    Value(const char *s) : m_kind(Kind::String), m_string(QString::fromUtf8(s)) {}

    static Value array(std::initializer_list<Value> items = {});
    static Value object(std::initializer_list<Member> members = {});
    // Qt's containers sort object keys; the order they give is kept as is.
    static Value fromQJson(const QJsonValue &v);
    // Values of other types become their text (or null); the first such type's name goes to
    // `refusedType` when given.
    static Value fromVariant(const QVariant &v, QString *refusedType = nullptr);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isString() const { return m_kind == Kind::String; }
    bool isNumber() const { return m_kind == Kind::Int || m_kind == Kind::Double; }

    bool toBool() const { return m_kind == Kind::Bool ? m_int != 0 : false; }
    qint64 toInt(qint64 fallback = 0) const;
    double toDouble(double fallback = 0) const;
    QString toString() const { return m_kind == Kind::String ? m_string : QString(); }

    // Arrays
    int size() const;
    const Value &at(int i) const;
    Value &operator[](int i);
    void append(Value v);
    const std::vector<Value> &items() const { return m_items; }

    // Objects: insert keeps the first position of a key and replaces its value.
    bool contains(const QString &key) const;
    const Value &value(const QString &key) const;  // null value when missing
    Value &operator[](const QString &key);          // appends a null member when missing
    void insert(const QString &key, Value v);
    bool remove(const QString &key);
    const std::vector<Member> &members() const { return m_members; }

    QJsonValue toQJson() const;
    QVariant toVariant() const;

    bool operator==(const Value &o) const;

private:
    qsizetype findMember(const QString &key) const;  // -1 when missing
    void reindex();

    Kind m_kind = Kind::Null;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    std::vector<Value> m_items;
    std::vector<Member> m_members;
    // Key positions, kept for objects past a few members so that building and reading a
    // large object stays linear; empty for small ones, where a scan is cheaper.
    QHash<QString, qsizetype> m_index;
};

struct DumpOptions {
    bool ensure_ascii = true;
    int indent = -1;  // < 0: one line
};

QByteArray dumps(const Value &v, const DumpOptions &opt = {});
inline QByteArray dumps(const Value &v, bool ensure_ascii, int indent = -1)
{
    return dumps(v, DumpOptions{ensure_ascii, indent});
}

// Parses JSON text keeping key order; nothing on malformed input.
std::optional<Value> loads(const QByteArray &text, QString *error = nullptr);

// Shortest text that reads back as the same double, with at least one decimal ("8.0").
QString float_repr(double d);

}  // namespace ojson
