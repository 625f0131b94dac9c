#include "db/DbError.h"

namespace tavisko {

namespace {
// The refusals that users of the floor and the office meet, by the server's (or the
// client library's) error number. Every other number keeps the server's text alone.
QString sentenceFor(int code)
{
    switch (code) {
    case 1062: // duplicate entry
    case 1586: // duplicate entry, with the key's name
        return QStringLiteral("Deze waarde bestaat al (dubbele sleutel).");
    case 1048: // column cannot be null
    case 1364: // field has no default value
        return QStringLiteral("Een verplichte waarde ontbreekt.");
    case 1264: // out of range
        return QStringLiteral("Deze waarde is te groot of te klein voor dit veld.");
    case 1406: // data too long
        return QStringLiteral("Deze tekst is te lang voor dit veld.");
    case 1265: // data truncated
    case 1292: // incorrect date or number
    case 1366: // incorrect value for the column
        return QStringLiteral("Deze waarde is ongeldig voor dit veld.");
    case 1205: // lock wait timeout
        return QStringLiteral("Deze gegevens worden elders gewijzigd. Probeer het later opnieuw.");
    case 1213: // deadlock, or a cluster's certification failure
        return QStringLiteral("Deze gegevens werden tegelijk elders gewijzigd. Probeer het opnieuw.");
    case 1044: // no access to the database
    case 1045: // user or password refused
        return QStringLiteral("De databaseserver weigert de aanmelding.");
    case 1049: // unknown database
        return QStringLiteral("De database bestaat niet op de databaseserver.");
    case 1047: // a cluster node cut off from the majority
        return QStringLiteral("De databaseserver is niet klaar voor gebruik.");
    case 2002: // no local server at the socket
    case 2003: // no server at the host and port
    case 2005: // unknown host
        return QStringLiteral("Er antwoordt geen databaseserver.");
    case 2006: // server gone away
    case 2013: // lost during a query
    case 2055: // lost while reading
    case 1053: // server shutting down
    case 1927: // connection killed
    case 4031: // ended for inactivity
        return QStringLiteral("De verbinding met de databaseserver is verbroken.");
    default:
        return QString();
    }
}
}

DbError::DbError(const QString &message, int code)
    : std::runtime_error((message.isEmpty() ? sentenceFor(code) : message).toStdString()),
      m_message(message.isEmpty() ? sentenceFor(code) : message), m_code(code)
{}

QString DbError::userText() const
{
    const QString sentence = sentenceFor(m_code);
    if (sentence.isEmpty() || sentence == m_message)
        return m_message;
    return sentence + QStringLiteral(" — ") + m_message;
}

} // namespace tavisko
