/*
 * Translates punch kinds and outcomes to and from their stored names and makes fresh punch
 * identities from random UUIDs. Kind names come from one table read in both directions, so a name
 * written is read back as the same kind.
 */
#include "data/Punch.h"

#include <QUuid>

namespace tavisko {

namespace {
struct KindName {
    PunchKind kind;
    const char *name;
};
constexpr KindName kindNames[] = {
    {PunchKind::Start, "Start"}, {PunchKind::Stop, "Stop"}, {PunchKind::StopAll, "Allesstop"}, {PunchKind::Booking, "Boeking"}};
}

QString punchKindName(PunchKind kind)
{
    for (const KindName &k : kindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    // Returned only for a kind missing from the table.
    return {};
}

std::optional<PunchKind> punchKindFromName(const QString &name)
{
    for (const KindName &k : kindNames) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

QString Punch::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString outcomeText(PunchOutcome outcome)
{
    return outcome == PunchOutcome::SetAside ? QStringLiteral("Opzij") : QStringLiteral("Verwerkt");
}

PunchOutcome outcomeFromText(const QString &text)
{
    // Any text other than "Opzij", including empty or unknown text, reads as Applied.
    return text == outcomeText(PunchOutcome::SetAside) ? PunchOutcome::SetAside : PunchOutcome::Applied;
}

} // namespace tavisko
