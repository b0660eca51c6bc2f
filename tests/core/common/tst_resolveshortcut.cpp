/*
 * Checks which files count as shortcuts and what ResolveShortcut makes of them: the target's
 * canonical path, or an empty string when there is nothing to follow. The data function creates
 * the files in a temporary folder before the test function runs on them. The rows that resolve all
 * lead to one real text file.
 */
#include "common/resolveshortcut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestResolveShortcut : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("resolves");
        QVERIFY(dir.isValid());
        const QString target = write(u"课文.txt"_s, "text");
        QFile::link(target, dir.filePath(u"link.lnk"_s));
        // gone.txt is never created, so this link points at nothing.
        QFile::link(dir.filePath(u"gone.txt"_s), dir.filePath(u"broken.lnk"_s));
        // The encoded form percent-escapes the Chinese file name, so resolving the desktop link
        // also needs the URL decoded.
        const QByteArray url = QUrl::fromLocalFile(target).toEncoded();
        QTest::newRow("symbolic link") << dir.filePath(u"link.lnk"_s) << true;
        QTest::newRow("broken link") << dir.filePath(u"broken.lnk"_s) << false;
        QTest::newRow("desktop link")
            << write(u"a.desktop"_s, "[Desktop Entry]\nType=Link\nURL=" + url + "\n") << true;
        QTest::newRow("desktop application")
            << write(u"b.desktop"_s, "[Desktop Entry]\nType=Application\nURL=" + url + "\n")
            << false;
        QTest::newRow("URL outside the entry")
            << write(u"c.desktop"_s, "[Desktop Entry]\nType=Link\n[Other]\nURL=" + url + "\n")
            << false;
        QTest::newRow("Windows shortcut file") << write(u"w.lnk"_s, "L\0\0\0") << false;
    }
    void resolve()
    {
        QFETCH(QString, shortcut);
        QFETCH(bool, resolves);
        // Holds for the unresolvable rows too: being a shortcut does not depend on having a
        // target.
        QVERIFY(IsShortcut(shortcut));
        // The canonical path also resolves links in the temporary folder's own path.
        QCOMPARE(ResolveShortcut(shortcut),
                 resolves ? QFileInfo(dir.filePath(u"课文.txt"_s)).canonicalFilePath() : QString());
    }

    void plainFilesAreNoShortcuts() { QVERIFY(!IsShortcut(write(u"plain.txt"_s, "x"))); }
};

QTEST_GUILESS_MAIN(TestResolveShortcut)
#include "tst_resolveshortcut.moc"
