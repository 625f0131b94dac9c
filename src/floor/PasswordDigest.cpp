/*
 * Makes and checks password digests: passwordDigest draws a fresh salt and runs PBKDF2-SHA256,
 * while passwordMatches splits a stored digest, derives again with its salt and rounds, and
 * compares the keys.
 */
#include "floor/PasswordDigest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace tavisko {

namespace {
// Enough to make guessing slow, little enough for a tap: a check takes a few
// milliseconds.
constexpr int iterations = 4000;
constexpr int keyBytes = 32;
const QString scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, keyBytes);
}
}

QString passwordDigest(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // 16 bytes are filled as 16 / 4 = 4 random 32-bit words, so the same password gives a
    // different digest on each call.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool passwordMatches(const QString &typed, const QString &digest)
{
    const QStringList parts = digest.split(u'$');
    if (parts.size() != 4 || parts.at(0) != scheme)
        return false;
    bool ok = false;
    // The rounds come from the digest itself, so a digest made with another iteration count still
    // checks.
    const int rounds = parts.at(1).toInt(&ok);
    if (!ok || rounds <= 0)
        return false;
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray made = derive(typed, QByteArray::fromBase64(parts.at(2).toLatin1()), rounds);
    // Compared in full, whatever differs first.
    int differences = key.size() ^ made.size();
    for (int i = 0; i < qMin(key.size(), made.size()); ++i)
        differences |= key.at(i) ^ made.at(i);
    return differences == 0;
}

} // namespace tavisko
