/*
 * Builds the hidden sibling names that unfinished files and folders carry, and creates them on
 * disk. The three ways to get one share the same name builder: one only finds a free name, the
 * other two also claim it by creating the file or folder. The recogniser at the end must keep
 * matching what that builder yields.
 */
#include "platform/partialfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace partialfile {

namespace {

constexpr char kMark[] = ".vesk-part";
constexpr int kTokenLength = 6;  // what mkostemps puts in place of "XXXXXX"
constexpr int kNameMax = 255;    // bytes of one name on the file systems the program writes to

// ".<name>.<token>.vesk-part" in the local encoding, the name cut at a character's start when the
// whole would not fit.
QByteArray partial_name(const QString &target, const QByteArray &token)
{
    QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
    // The 2 stands for the two single dots: 255 - 2 - 6 - 10 leaves 237 bytes for the name.
    const qsizetype room = kNameMax - 2 - token.size() - qsizetype(sizeof kMark - 1);
    if (name.size() > room) {
        qsizetype cut = room;
        // UTF-8 continuation bytes look like 10xxxxxx; stepping back to a lead byte drops a split
        // character whole.
        while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return '.' + name + '.' + token + kMark;
}

QByteArray beside(const QString &target, const QByteArray &name)
{
    return QFile::encodeName(QFileInfo(target).absolutePath()) + '/' + name;
}

QByteArray random_token()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token(kTokenLength, '0');
    for (char &c : token)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return token;
}

}  // namespace

QString path_for(const QString &target)
{
    for (;;) {
        const QByteArray path = beside(target, partial_name(target, random_token()));
        // lstat does not follow links, so a dangling symbolic link also counts as taken.
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return QFile::decodeName(path);
    }
}

int create(const QString &target, QByteArray &path)
{
    // mkostemps overwrites the six X in place, and the suffix length tells it where they end.
    path = beside(target, partial_name(target, QByteArray(kTokenLength, 'X')));
    return ::mkostemps(path.data(), int(sizeof kMark - 1), O_CLOEXEC);
}

QString create_dir(const QString &target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = beside(target, partial_name(target, random_token()));
        if (::mkdir(path.constData(), 0700) == 0)
            return QFile::decodeName(path);
        // Only a name collision is worth another token; any other failure would repeat.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool is_partial_name(const QString &file_name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.vesk-part$"));
    return pattern.match(file_name).hasMatch();
}

}  // namespace partialfile
