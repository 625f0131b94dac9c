#include "db/ColumnStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>

#include <cstring>

namespace tavisko {

namespace {
// Whole numbers in 1, 2, 4 or 8 bytes each, as wide as the largest so far needs:
// keys, counts and the indices of repeated texts mostly fit in one or two.
class PackedNumbers {
public:
    void reserve(qsizetype count) { m_expected = count; }
    qsizetype size() const { return m_size; }

    void append(quint64 value)
    {
        const int width = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFu ? 4 : 8;
        if (width > m_width)
            widen(width);
        if (m_bytes.isEmpty())
            m_bytes.reserve(qMax(m_expected, qsizetype(1)) * m_width);
        char bytes[8];
        store(bytes, m_width, value);
        m_bytes.append(bytes, m_width);
        ++m_size;
    }

    quint64 at(qsizetype i) const { return load(m_bytes.constData() + i * m_width, m_width); }

private:
    static void store(char *at, int width, quint64 value)
    {
        switch (width) {
        case 1: {
            const quint8 v = quint8(value);
            std::memcpy(at, &v, 1);
            break;
        }
        case 2: {
            const quint16 v = quint16(value);
            std::memcpy(at, &v, 2);
            break;
        }
        case 4: {
            const quint32 v = quint32(value);
            std::memcpy(at, &v, 4);
            break;
        }
        default:
            std::memcpy(at, &value, 8);
        }
    }

    static quint64 load(const char *at, int width)
    {
        switch (width) {
        case 1: {
            quint8 v;
            std::memcpy(&v, at, 1);
            return v;
        }
        case 2: {
            quint16 v;
            std::memcpy(&v, at, 2);
            return v;
        }
        case 4: {
            quint32 v;
            std::memcpy(&v, at, 4);
            return v;
        }
        default: {
            quint64 v;
            std::memcpy(&v, at, 8);
            return v;
        }
        }
    }

    void widen(int width)
    {
        QByteArray wider;
        wider.reserve(qMax(m_expected, m_size + 1) * width);
        char bytes[8];
        for (qsizetype i = 0; i < m_size; ++i) {
            store(bytes, width, at(i));
            wider.append(bytes, width);
        }
        m_bytes = std::move(wider);
        m_width = width;
    }

    QByteArray m_bytes;
    qsizetype m_size = 0;
    qsizetype m_expected = 0;
    int m_width = 1;
};

// Signed numbers interleaved with the unsigned ones (0, -1, 1, -2, ...), so that small
// negative numbers stay small too.
quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 u)
{
    return qint64(u >> 1) ^ -qint64(u & 1);
}

bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// Where each distinct text of a column stands in the column's list of texts. Qt's own
// string hash is built to withstand chosen keys and costs more than all the rest of
// holding a value; a list's texts come from our own tables, and FNV-1a over the
// UTF-16 units is enough.
class TextPositions {
public:
    // The position of `text` in `texts`, where it is appended when new.
    qsizetype find(const QString &text, QList<QString> &texts)
    {
        if (m_slots.empty())
            m_slots.assign(64, Slot{});
        const quint32 h = hashOf(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot slot = m_slots[i];
            if (slot.position < 0) {
                const qsizetype position = texts.size();
                texts.append(text);
                m_slots[i] = Slot{h, qint32(position)};
                if (++m_used * 2 > m_slots.size())
                    grow();
                return position;
            }
            if (slot.hash == h && sameText(texts.at(slot.position), text))
                return slot.position;
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 position = -1;
    };

    static quint32 hashOf(const QString &text)
    {
        quint64 h = 14695981039346656037ull;
        for (const QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return quint32(h ^ (h >> 32));
    }

    void grow()
    {
        std::vector<Slot> wider(m_slots.size() * 2);
        const std::size_t mask = wider.size() - 1;
        for (const Slot &slot : m_slots) {
            if (slot.position < 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (wider[i].position >= 0)
                i = (i + 1) & mask;
            wider[i] = slot;
        }
        m_slots = std::move(wider);
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

enum class Form { Missing, Signed, Unsigned, Double, DateTime, Text, Variant };

template <typename T>
const T &as(const QVariant &value)
{
    return *static_cast<const T *>(value.constData());
}

qint64 signedOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
        return as<short>(value);
    case QMetaType::Int:
        return as<int>(value);
    default:
        return as<qlonglong>(value);
    }
}

quint64 unsignedOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UShort:
        return as<ushort>(value);
    case QMetaType::UInt:
        return as<uint>(value);
    default:
        return as<qulonglong>(value);
    }
}

Form formOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Form::Signed;
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Form::Unsigned;
    case QMetaType::Double:
        return Form::Double;
    case QMetaType::QDateTime:
        return Form::DateTime;
    case QMetaType::QString:
        return Form::Text;
    default:
        return Form::Variant;
    }
}
}

// One declared field's values over the held rows, in a form that gives back the very
// QVariant the driver read (type, value, null or not): whole numbers packed, floating
// numbers and date-times as themselves, texts as indices into the column's distinct
// texts (names, projects and customers repeat from line to line), nulls as bits.
// The column takes the type of its first value; a value of another type turns it
// into a plain list of QVariants.
class ColumnStore::Column {
public:
    // `source`: the result's column for the field, -1 for none; `rows`: the expected
    // count. The form of a present column is set by its first value.
    Column(int source, qsizetype rows)
        : m_source(source), m_form(source >= 0 ? Form::Variant : Form::Missing), m_expected(qMax(rows, qsizetype(0)))
    {}

    int source() const { return m_source; }

    void append(const QVariant &value)
    {
        if (m_form == Form::Missing)
            return;
        if (m_count == 0) {
            m_type = value.metaType();
            m_form = formOf(m_type);
            reserve();
        } else if (m_form != Form::Variant && value.metaType() != m_type) {
            toVariants();
        }
        const bool null = value.isNull();
        if (null && m_form != Form::Variant)
            setNull(m_count);
        // Past the type check above the value is of the column's type: read it as
        // such, without QVariant's conversions.
        switch (m_form) {
        case Form::Missing:
            break;
        case Form::Signed:
            m_numbers.append(null ? 0 : zigzag(signedOf(value)));
            break;
        case Form::Unsigned:
            m_numbers.append(null ? 0 : unsignedOf(value));
            break;
        case Form::Double:
            m_doubles.append(null ? 0.0 : as<double>(value));
            break;
        case Form::DateTime:
            m_dateTimes.append(null ? QDateTime() : as<QDateTime>(value));
            break;
        case Form::Text:
            m_numbers.append(null ? 0 : indexOf(as<QString>(value)));
            break;
        case Form::Variant:
            m_variants.append(value);
            break;
        }
        ++m_count;
    }

    // All rows are in: the lookup of distinct texts has done its work.
    void finish() { m_positions = {}; }

    QVariant value(qsizetype row) const
    {
        switch (m_form) {
        case Form::Missing:
            return QVariant();
        case Form::Variant:
            return m_variants.at(row);
        default:
            break;
        }
        if (isNull(row))
            return QVariant(m_type);
        switch (m_form) {
        case Form::Signed: {
            const qint64 v = unzigzag(m_numbers.at(row));
            if (m_type.id() == QMetaType::Short) {
                const short s = short(v);
                return QVariant(m_type, &s);
            }
            return m_type.id() == QMetaType::Int ? QVariant(int(v)) : QVariant(qlonglong(v));
        }
        case Form::Unsigned: {
            const quint64 v = m_numbers.at(row);
            if (m_type.id() == QMetaType::UShort) {
                const ushort s = ushort(v);
                return QVariant(m_type, &s);
            }
            return m_type.id() == QMetaType::UInt ? QVariant(uint(v)) : QVariant(qulonglong(v));
        }
        case Form::Double:
            return QVariant(m_doubles.at(row));
        case Form::DateTime:
            return QVariant(m_dateTimes.at(row));
        case Form::Text:
            return QVariant(m_texts.at(qsizetype(m_numbers.at(row))));
        default:
            return QVariant();
        }
    }

private:
    void reserve()
    {
        switch (m_form) {
        case Form::Signed:
        case Form::Unsigned:
        case Form::Text:
            m_numbers.reserve(m_expected);
            break;
        case Form::Double:
            m_doubles.reserve(m_expected);
            break;
        case Form::DateTime:
            m_dateTimes.reserve(m_expected);
            break;
        case Form::Variant:
            m_variants.reserve(m_expected);
            break;
        case Form::Missing:
            break;
        }
    }

    // A null QString and an empty one compare and hash alike, but a reader may tell
    // them apart: the null one has an index of its own, outside the lookup.
    quint64 indexOf(const QString &text)
    {
        // Lines come sorted: a text often repeats the one above it, found without hashing.
        if (m_last >= 0 && m_texts.at(m_last).isNull() == text.isNull() && sameText(m_texts.at(m_last), text))
            return quint64(m_last);
        if (!text.isNull()) {
            m_last = m_positions.find(text, m_texts);
        } else {
            if (m_nullText < 0) {
                m_nullText = m_texts.size();
                m_texts.append(QString());
            }
            m_last = m_nullText;
        }
        return quint64(m_last);
    }

    bool isNull(qsizetype row) const
    {
        const qsizetype word = row / 64;
        return word < m_nulls.size() && ((m_nulls.at(word) >> (row % 64)) & 1) != 0;
    }

    // The bits come only with the first null, so that a column without one has none.
    void setNull(qsizetype row)
    {
        const qsizetype word = row / 64;
        if (m_nulls.size() <= word) {
            if (m_nulls.isEmpty())
                m_nulls.reserve((m_expected + 63) / 64);
            m_nulls.resize(word + 1, 0);
        }
        m_nulls[word] |= quint64(1) << (row % 64);
    }

    void toVariants()
    {
        QList<QVariant> variants;
        variants.reserve(qMax(m_expected, m_count + 1));
        for (qsizetype row = 0; row < m_count; ++row)
            variants.append(value(row));
        m_variants = std::move(variants);
        m_numbers = PackedNumbers();
        m_doubles = {};
        m_dateTimes = {};
        m_texts = {};
        m_positions = {};
        m_last = -1;
        m_nullText = -1;
        m_nulls = {};
        m_form = Form::Variant;
    }

    int m_source;
    Form m_form;
    QMetaType m_type;
    qsizetype m_expected;
    qsizetype m_count = 0;
    QList<quint64> m_nulls;
    PackedNumbers m_numbers;
    QList<double> m_doubles;
    QList<QDateTime> m_dateTimes;
    QList<QString> m_texts;
    TextPositions m_positions;
    qsizetype m_last = -1; // the index of the text appended last
    qsizetype m_nullText = -1;
    QList<QVariant> m_variants;
};

ColumnStore::ColumnStore() = default;

ColumnStore::ColumnStore(const QList<int> &sources, qsizetype expectedRows)
{
    m_columns.reserve(std::size_t(sources.size()));
    for (const int source : sources)
        m_columns.emplace_back(source, expectedRows);
}

ColumnStore::~ColumnStore() = default;
ColumnStore::ColumnStore(ColumnStore &&) noexcept = default;
ColumnStore &ColumnStore::operator=(ColumnStore &&) noexcept = default;

void ColumnStore::appendRow(const QSqlQuery &query)
{
    for (Column &column : m_columns)
        column.append(column.source() >= 0 ? query.value(column.source()) : QVariant());
    ++m_rowCount;
}

void ColumnStore::finish()
{
    for (Column &column : m_columns)
        column.finish();
}

QVariant ColumnStore::value(int row, int column) const
{
    Q_ASSERT(row >= 0 && row < m_rowCount);
    return m_columns.at(std::size_t(column)).value(row);
}

QVariantList ColumnStore::row(int row) const
{
    QVariantList values;
    values.reserve(qsizetype(m_columns.size()));
    for (const Column &column : m_columns)
        values.append(column.value(row));
    return values;
}

} // namespace tavisko
