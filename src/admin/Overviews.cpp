#include "admin/Overviews.h"

#include "core/DayNumber.h"
#include "core/Format.h"
#include "core/WorkedTime.h"
#include "data/Tables.h"
#include "db/PendingEdit.h"
#include "db/QueryDataset.h"
#include "db/TableDataset.h"
#include "reports/Corrections.h"

#include <QLocale>
#include <QSaveFile>

#include <iterator>
#include <stdexcept>
#include <string>

namespace tavisko {

namespace {
const QString boundFormat = QStringLiteral("yyyy-MM-dd");

// The driver binds a null text as SQL NULL, which equals nothing; an empty project
// box must compare as the empty text it shows.
QVariant textParam(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}
}

// The lines and their letter case are those the office has always sent, with the mark
// of a corrected line between the columns and the table; only the begin bound compares
// with >=, so that a line starting at midnight belongs to its own day. The mark looks
// each listed line up in the history's key on LijnId: one probe per line, so a year's
// list costs what it cost before plus that, however long the history grows.
ListQuery listQuery(int kind, const ListInputs &in)
{
    const QString mark = QStringLiteral(
        "case when exists (select 1 from Tijdreglijnhistoriek h where h.LijnId = Tijdreglijn.id and h.Soort = 'gewijzigd') "
        "then 'gecorrigeerd' end as Correctie");
    const QString from = QStringLiteral("from Tijdreglijn");
    const QStringList select{QStringLiteral("Select *,"), mark, from};
    const QStringList selectProject{QStringLiteral("select *,"), mark, from};
    const QString whereProject = QStringLiteral("Where Ordernummer =:par1");
    switch (kind) {
    case 1:
        return {select
                    + QStringList{QStringLiteral("Where start >=:Par1"), QStringLiteral("and start <:Par2"),
                                  QStringLiteral("Order by UserId,start")},
                {textParam(in.begin), textParam(in.end)}};
    case 2:
        return {select
                    + QStringList{QStringLiteral("Where UserId =:Par1"), QStringLiteral("and start >=:Par2"),
                                  QStringLiteral("and start <:Par3"), QStringLiteral("Order by start")},
                {in.userId, textParam(in.begin), textParam(in.end)}};
    case 3:
        return {selectProject + QStringList{whereProject}, {textParam(in.order)}};
    case 4:
        return {selectProject + QStringList{whereProject, QStringLiteral("and UserId =:Par2")}, {textParam(in.order), in.userId}};
    case 5:
        return {selectProject
                    + QStringList{whereProject, QStringLiteral("and start >=:Par2"), QStringLiteral("and start <:Par3")},
                {textParam(in.order), textParam(in.begin), textParam(in.end)}};
    case 6:
        return {selectProject
                    + QStringList{whereProject, QStringLiteral("and UserId =:Par2"), QStringLiteral("and start >=:par3"),
                                  QStringLiteral("and start <:par4")},
                {textParam(in.order), in.userId, textParam(in.begin), textParam(in.end)}};
    case 7:
        return {selectProject + QStringList{whereProject, QStringLiteral("and CatId =:Par2")},
                {textParam(in.order), in.categoryId}};
    default:
        throw std::invalid_argument("no list kind " + std::to_string(kind));
    }
}

std::optional<QString> listGuard(int kind, const QString &begin)
{
    if (!begin.isEmpty())
        return std::nullopt;
    switch (kind) {
    case 1:
    case 2:
    case 5:
        return QStringLiteral("Selekteer minstens een begintijd ....");
    case 6:
        return QStringLiteral("Selekteer eerst een periode ....");
    default:
        return std::nullopt;
    }
}

void openList(QueryDataset &list, const ListQuery &query)
{
    list.close();
    list.setSql(query.sql);
    for (int i = 0; i < query.params.size(); ++i)
        list.setParam(i, query.params.at(i));
    list.open();
}

void PeriodBounds::beginClosed(const QDate &date)
{
    begin = date.toString(boundFormat);
    endPicker = date;
    end = date.addDays(1).toString(boundFormat);
}

void PeriodBounds::endClosed(const QDate &date)
{
    endPicker = date;
    end = date.toString(boundFormat);
}

TitleRow titleRow(const QueryDataset &list)
{
    return {list.asString(TijdreglijnField::Ordernummer), list.asString(TijdreglijnField::Usernaam),
            list.asInteger(TijdreglijnField::CatID)};
}

std::optional<ReportTitles> reportTitles(int kind, const QDate &beginPicker, const QDate &endPicker, const TitleRow &row)
{
    const QLocale locale = QLocale::system();
    const QString period = QStringLiteral(" OVERZICHT VAN ") + locale.toString(beginPicker, QLocale::ShortFormat)
        + QStringLiteral(" TOT ") + locale.toString(endPicker, QLocale::ShortFormat) + QStringLiteral(" ");
    const QString forOrder = QStringLiteral(" Voor Ordernummer ") + row.ordernummer + QStringLiteral(" ");
    switch (kind) {
    case 1:
        return ReportTitles{period, QStringLiteral(" Voor alle werknemers ")};
    case 2:
        return ReportTitles{period, QStringLiteral(" Voor werknemer ") + row.usernaam + QStringLiteral(" ")};
    case 3:
        return ReportTitles{QStringLiteral(" OVERZICHT "), forOrder};
    case 4:
        return ReportTitles{QStringLiteral(" Overzicht voor werknemer ") + row.usernaam + QStringLiteral(" "),
                            QStringLiteral(" Voor Ordernummr ") + row.ordernummer + QStringLiteral(" ")};
    case 5:
        return ReportTitles{period, forOrder};
    case 6:
        return ReportTitles{period,
                            QStringLiteral(" Voor Ordernummer ") + row.ordernummer + QStringLiteral(" voor werknemer  ")
                                + row.usernaam + QStringLiteral(" ")};
    case 7:
        return ReportTitles{period, QStringLiteral(" Voor werktype ") + QString::number(row.catId) + QStringLiteral(" ")};
    default:
        return std::nullopt;
    }
}

// The sum runs in extended precision. The program writes `Tijd` as whole seconds only,
// so handing the sum to workedHours as a double loses nothing.
QString listTotal(const QueryDataset &list)
{
    const int tijdColumn = list.fieldIndex(TijdreglijnField::Tijd);
    long double seconds = 0.0L;
    for (int row = 0; row < list.rowCount(); ++row)
        seconds += list.rowValue(row, tijdColumn).toDouble();
    return formatNumber(workedHours(static_cast<double>(seconds)));
}

std::optional<QString> recomputeGuard(const QueryDataset &list)
{
    if (list.isOpen() && !list.isEmpty())
        return std::nullopt;
    return QStringLiteral("Geen lijnen om te berekenen. ");
}

void reopenList(QueryDataset &list)
{
    list.open();
}

std::optional<int> selectedLineId(const QueryDataset &list)
{
    if (!list.isOpen() || list.isEmpty())
        return std::nullopt;
    return list.asInteger(TijdreglijnField::id);
}

std::optional<QString> recomputeLineTime(TableDataset &kopieTijdreglijn, std::optional<int> lineId)
{
    if (!lineId)
        return QStringLiteral("Selekteer eerst een lijn in de lijst.");
    namespace F = TijdreglijnField;
    if (!kopieTijdreglijn.locate(F::id, *lineId))
        return QStringLiteral("Deze lijn bestaat niet meer.");
    if (kopieTijdreglijn.isNull(F::Start) || kopieTijdreglijn.isNull(F::Stop))
        return QStringLiteral("Deze lijn heeft geen start of stop: de tijd kan niet berekend worden.");

    // A change that fails is cancelled: left in edit state, the copy cursor could not be
    // moved to the next line asked for.
    PendingEdit edit(kopieTijdreglijn);
    const QDateTime start = kopieTijdreglijn.asDateTime(F::Start);
    const QDateTime stop = kopieTijdreglijn.asDateTime(F::Stop);
    edit.setValue(F::Tijd,
                  workedSeconds(start, storedOffset(kopieTijdreglijn.value(F::StartOffset), start), stop,
                                storedOffset(kopieTijdreglijn.value(F::StopOffset), stop)));
    edit.setValue(F::Tijd2, workedHours(kopieTijdreglijn.asFloat(F::Tijd)));
    edit.post();
    return std::nullopt;
}

namespace {
enum class CsvKind { Text, DateTime, Number, Integer };

struct CsvColumn {
    const QString &field;
    const char16_t *title;
    CsvKind kind;
};

// The list grid's columns, then the two the grid leaves out, then the mark of a
// corrected line, last so that a sheet made from an earlier export keeps its columns.
const CsvColumn csvColumns[] = {
    {TijdreglijnField::Ordernummer, u"Ordernummer", CsvKind::Text},
    {TijdreglijnField::Usernaam, u"Usernaam", CsvKind::Text},
    {TijdreglijnField::Start, u"Start", CsvKind::DateTime},
    {TijdreglijnField::Stop, u"Stop", CsvKind::DateTime},
    {TijdreglijnField::Tijd, u"Tijd", CsvKind::Number},
    {TijdreglijnField::Tijd2, u"Tijd2", CsvKind::Number},
    {TijdreglijnField::Klantnaam, u"Omschr1", CsvKind::Text},
    {TijdreglijnField::Chassisnummer, u"Omschr2", CsvKind::Text},
    {TijdreglijnField::CatID, u"CatID", CsvKind::Integer},
    {TijdreglijnField::Artikelnummer, u"Artikelnummer", CsvKind::Text},
    {ListField::Correctie, u"Correctie", CsvKind::Text},
};
constexpr int tijd2Column = 5;

// Rows are gathered as text and handed to the file in pieces of about this many
// characters: one conversion and one write per piece, whatever the row count.
constexpr qsizetype csvPiece = 1 << 16;

// A cell a spreadsheet would take for a formula: one that begins with a formula's sign,
// or with a tab or carriage return that may hide one.
bool startsAsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

void appendField(QString &out, QStringView text)
{
    const bool formula = startsAsFormula(text);
    const bool quoted = formula || text.contains(u';') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted) {
        out += text;
        return;
    }
    out += u'"';
    // The quote makes the spreadsheet take the cell as text.
    if (formula)
        out += u'\'';
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendDigits(QString &out, int value, int width)
{
    QChar digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

// "yyyy-MM-dd hh:mm:ss" written digit by digit: a format string would be parsed anew for
// each of hundreds of thousands of values.
void appendDateTime(QString &out, const QVariant &value)
{
    const QDateTime dateTime = value.toDateTime();
    if (value.isNull() || !holdsDateTime(dateTime))
        return;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    appendDigits(out, date.year(), 4);
    out += u'-';
    appendDigits(out, date.month(), 2);
    out += u'-';
    appendDigits(out, date.day(), 2);
    out += u' ';
    appendDigits(out, time.hour(), 2);
    out += u':';
    appendDigits(out, time.minute(), 2);
    out += u':';
    appendDigits(out, time.second(), 2);
}

void appendValue(QString &out, const QVariant &value, CsvKind kind)
{
    if (value.isNull())
        return;
    switch (kind) {
    case CsvKind::Text:
        appendField(out, value.toString());
        break;
    case CsvKind::DateTime:
        appendDateTime(out, value);
        break;
    case CsvKind::Number:
        out += formatNumber(value.toDouble());
        break;
    case CsvKind::Integer:
        out += QString::number(value.toLongLong());
        break;
    }
}

QString failed(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Het bestand %1 kon niet bewaard worden: %2").arg(fileName, reason);
}

// A CSV file being written: UTF-8 with a byte-order mark, rows gathered as text in
// `out` and handed to the file a piece at a time; replaced whole on finish(), or not at
// all.
class CsvFile {
public:
    explicit CsvFile(const QString &fileName) : m_fileName(fileName), m_file(fileName)
    {
        m_opened = m_file.open(QIODevice::WriteOnly);
        m_written = m_opened && m_file.write("\xEF\xBB\xBF", 3) == 3;
        out.reserve(csvPiece + 4096);
    }

    // Why the file cannot be written at all, or nullopt.
    std::optional<QString> openFailure() const
    {
        return m_opened ? std::nullopt : std::optional<QString>(failed(m_fileName, m_file.errorString()));
    }
    bool writing() const { return m_written; }

    void header(const QList<const char16_t *> &titles)
    {
        for (qsizetype c = 0; c < titles.size(); ++c) {
            if (c > 0)
                out += u';';
            out += QStringView(titles.at(c));
        }
        endRow();
    }

    void endRow()
    {
        out += u"\r\n";
        if (out.size() >= csvPiece)
            flush();
    }

    std::optional<QString> finish()
    {
        flush();
        if (!m_written) {
            const QString reason = m_file.errorString();
            m_file.cancelWriting();
            return failed(m_fileName, reason);
        }
        if (!m_file.commit())
            return failed(m_fileName, m_file.errorString());
        return std::nullopt;
    }

    QString out;

private:
    void flush()
    {
        m_written = m_written && m_file.write(out.toUtf8()) >= 0;
        out.resize(0);
    }

    QString m_fileName;
    QSaveFile m_file;
    bool m_opened = false;
    bool m_written = false;
};
}

std::optional<QString> exportGuard(const QueryDataset &list)
{
    if (list.isOpen())
        return std::nullopt;
    return QStringLiteral("Er is nog geen lijst gemaakt om te exporteren.");
}

QString csvFileName(const QString &typed)
{
    return typed.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? typed : typed + QStringLiteral(".csv");
}

std::optional<QString> exportCsv(const QueryDataset &list, const QString &fileName)
{
    if (const std::optional<QString> noList = exportGuard(list))
        return noList;
    CsvFile file(fileName);
    if (const std::optional<QString> cannot = file.openFailure())
        return cannot;

    int fieldOf[std::size(csvColumns)];
    QList<const char16_t *> titles;
    for (std::size_t c = 0; c < std::size(csvColumns); ++c) {
        fieldOf[c] = list.fieldIndex(csvColumns[c].field);
        titles << csvColumns[c].title;
    }
    file.header(titles);

    QString &out = file.out;
    for (int row = 0; row < list.rowCount() && file.writing(); ++row) {
        for (std::size_t c = 0; c < std::size(csvColumns); ++c) {
            if (c > 0)
                out += u';';
            appendValue(out, list.rowValue(row, fieldOf[c]), csvColumns[c].kind);
        }
        file.endRow();
    }

    out += QStringLiteral("Totaal");
    for (int c = 1; c < int(std::size(csvColumns)); ++c) {
        out += u';';
        if (c == tijd2Column)
            out += listTotal(list);
    }
    file.endRow();
    return file.finish();
}

std::optional<QString> exportCorrectionsCsv(const QList<Correction> &corrections, const QString &fileName)
{
    CsvFile file(fileName);
    if (const std::optional<QString> cannot = file.openFailure())
        return cannot;
    file.header({u"Tijdstip", u"Door", u"Account", u"Lijn", u"Ordernummer", u"Usernaam", u"Reden", u"Wijziging"});
    QString &out = file.out;
    for (const Correction &c : corrections) {
        if (!file.writing())
            break;
        appendDateTime(out, c.when);
        for (const QString &text : {c.by, c.account}) {
            out += u';';
            appendField(out, text);
        }
        out += u';';
        out += QString::number(c.lineId);
        for (const QString &text : {c.order, c.employee, c.reason, c.changeText()}) {
            out += u';';
            appendField(out, text);
        }
        file.endRow();
    }
    return file.finish();
}

} // namespace tavisko
