// Drills in the real view: "今日复习" made from the learner's statistics
// opens in the practice category of the code type, is typed to its end, and
// what was typed moves the characters on in the review. The course dialog
// and the statistics window open drills under real keys and clicks.
#include "common/messagebox.h"
#include "common/optionalmodule.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drills.h"
#include "drills/weakspots.h"
#include "lessons/cfileseldlg.h"
#include "lessons/cmytreectrl.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "stats/statisticswindow.h"
#include "support/answeringboxes.h"
#include "support/manualclock.h"
#include "support/nextmodal.h"
#include "support/shippeddictionary.h"
#include "support/signedinlearner.h"
#include "support/statsfixture.h"
#include "support/utf16file.h"
#include "view/ctypeview.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestDrills : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    AnsweringBoxes boxes;
    ManualClock clock;
    ViewCommands* commands = nullptr; // the last made view's

    std::unique_ptr<CTypeView> makeView()
    {
        auto view = std::make_unique<CTypeView>(nullptr, clock);
        commands = new ViewCommands(*view);
        view->resize(640, 480);
        view->show();
        if (!QTest::qWaitForWindowActive(view.get())) return nullptr;
        view->setFocus();
        view->StartupLoad();
        return view;
    }

    // Types the lesson from the caret to its end as a learner would: Chinese
    // through the input method, blanks and line ends as keys.
    static void typeToTheEnd(CTypeView& view)
    {
        const TypingRun& run = view.Run();
        bool finished = false;
        onNextModal([&finished](QWidget* w) {
            finished = w->windowTitle() == u"练习结束"_s;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        while (run.HasLesson() && run.Caret() < run.TextLength() && !finished) {
            const char16_t target = run.Cells()[run.Caret()].target;
            if (IsChineseChar(target)) {
                QInputMethodEvent commit;
                commit.setCommitString(QString(QChar(target)));
                QApplication::sendEvent(&view, &commit);
            } else if (target == u'\r') {
                QTest::keyClick(&view, Qt::Key_Return);
            } else {
                QTest::keyClick(&view, char(target));
            }
        }
        QVERIFY(QTest::qWaitFor([&] { return finished; }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(SignInLearner(dir));
        WriteUtf16File(NativePath(u"Data\\中文测试\\如何使用.txt"_s), u"中文"_s);
        MessageBox::SetCurrent(&boxes);
        QVERIFY(LoadSessionDictionaries());
        // The differences lesson as the build ships it.
        const QString differences = Drills::File(Drills::Kind::Differences, {});
        QVERIFY(QDir().mkpath(QFileInfo(WritablePath(differences)).path()));
        QVERIFY(
            QFile::copy(QStringLiteral(KEYWELL_APP_DIR) + QString(differences).replace(u'\\', u'/'),
                        WritablePath(differences)));
        // The English words as the build ships them.
        QVERIFY(QDir().mkpath(WritablePath(u"Data\\words\\"_s)));
        QVERIFY(QFile::copy(QStringLiteral(KEYWELL_APP_DIR) + u"Data/words/english.txt"_s,
                            WritablePath(u"Data\\words\\english.txt"_s)));
        SetModuleFolder(QStringLiteral(KEYWELL_APP_DIR));
        OpenLearnerProfile(false);
        Profile().WriteProfileInt(u"TestExercise", u"CodeType", 0);
    }
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // The fixture statistics have 中 and 人 due today (2016-05-01): the
    // review opens in Wubi 86 basic practice, with the Wubi 86 code of the
    // first character as the hint. Typed right, both move up a box, and
    // nothing else is due today.
    void reviewTypedToTheEnd()
    {
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(StatsFixture::Write(view->Statistics()));

        QVERIFY(commands->OpenDrill(Drills::Kind::Review));
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\今日复习.txt"_s);
        QCOMPARE(view->Lesson().category, int(CatWbBase86));
        QCOMPARE(view->EncodingName(), EncodingUtf16Le);
        QVERIFY(view->Run().HasLesson());
        QCOMPARE(view->Run().Cells()[0].target, u'中');
        QVERIFY(view->windowTitle().endsWith(u"今日复习.txt"_s));
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'|')));

        const qsizetype length = view->Run().TextLength();
        typeToTheEnd(*view);
        const StatsRun last = view->Statistics().Runs({}).last();
        QCOMPARE(last.lesson, view->Lesson().file);
        QCOMPARE(last.category, int(CatWbBase86));
        QCOMPARE(last.characters, length);
        QCOMPARE(last.errors, 0);
        QVERIFY(last.finished);

        QVERIFY(!commands->OpenDrill(Drills::Kind::Review));
        QCOMPARE(boxes.texts, QStringList{u"今天没有需要复习的字。"_s});
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\今日复习.txt"_s);
        boxes.texts.clear();

        // The next day 一 and 国 of 05-01 are due; in Wubi 98 the review
        // opens in its basic practice.
        clock.Advance(24 * 3600 * 1000);
        view.reset();
        Profile().WriteProfileInt(u"TestExercise", u"CodeType", 1);
        view = makeView();
        QVERIFY(view);
        QVERIFY(commands->OpenDrill(Drills::Kind::Review));
        QCOMPARE(view->Lesson().category, int(CatWbBase98));
        QCOMPARE(view->Run().Cells()[0].target, u'一');
        QVERIFY(boxes.texts.isEmpty());
    }

    // F2, then the last group, "专项练习": Enter on 今日复习 opens the
    // review; the next time the dialog opens on it, and the item below it
    // opens the shipped differences in Wubi 98's basic practice.
    void fromTheCourseDialog()
    {
        Profile().WriteProfileInt(u"TestExercise", u"CodeType", 1);
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\中文测试\\如何使用.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        CTypeView* v = view.get();
        ViewCommands::AddAccelerators(v, [c = commands](int id) { c->OnCommand(id); });
        const QString review = u"Users\\learner\\专项练习\\今日复习.txt"_s;
        QFile::remove(NativePath(review));
        QStringList drills;
        onNextModal([&drills](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            CMyTreeCtrl* tree = dlg->Tree();
            QTest::keyClick(tree, Qt::Key_End);
            QTest::keyClick(tree, Qt::Key_Right);
            for (int i = 0; i < tree->currentItem()->childCount(); ++i)
                drills << tree->currentItem()->child(i)->text(0);
            QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_Return);
        });
        QTest::keyClick(v, Qt::Key_F2);
        QCOMPARE(drills,
                 (QStringList{u"今日复习"_s, u"五笔86→98差异"_s, u"简码练习"_s, u"弱项练习"_s}));
        QCOMPARE(view->Lesson().file, review);
        QCOMPARE(view->Lesson().category, int(CatWbBase98));
        QVERIFY(view->Run().HasLesson());

        // The window manager gives the focus back once the dialog has gone.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        QString current;
        onNextModal([&current](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            current = dlg->Tree()->currentItem()->text(0);
            QTest::keyClick(dlg->Tree(), Qt::Key_Down);
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
        });
        QTest::keyClick(v, Qt::Key_F2);
        QCOMPARE(current, u"今日复习"_s);
        QCOMPARE(view->Lesson().file, Drills::File(Drills::Kind::Differences, {}));
        QCOMPARE(view->Lesson().category, int(CatWbBase98));
        QCOMPARE(view->Run().Cells()[0].target, u'说');
        view.reset();
        Profile().WriteProfileInt(u"TestExercise", u"CodeType", 0);
    }

    // Ctrl+T, "练习这些字": the window closes and the Chinese characters of
    // its slowest and most missed lists open as a lesson.
    void fromTheStatisticsWindow()
    {
        auto view = makeView();
        QVERIFY(view);
        CTypeView* v = view.get();
        ViewCommands::AddAccelerators(v, [c = commands](int id) { c->OnCommand(id); });
        bool clicked = false;
        QString shown;
        onNextModal([&clicked, &shown](QWidget* w) {
            for (const QString& name : {u"slowest"_s, u"missed"_s}) {
                const auto* table = w->findChild<QTableWidget*>(name);
                for (int r = 0; table && r < table->rowCount(); ++r) {
                    const QString text = table->item(r, 0)->text();
                    if (text.size() == 1 && IsChineseChar(text[0].unicode()) &&
                        !shown.contains(text))
                        shown += text;
                }
            }
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (b->text() != u"练习这些字(&P)"_s || !b->isEnabled()) continue;
                clicked = true;
                QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        QTest::keyClick(v, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(clicked);
        QVERIFY(shown.size() >= 3);
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\练习这些字.txt"_s);
        QCOMPARE(view->Lesson().category, int(CatWbBase86));
        QString firsts;
        const TypingRun& run = view->Run();
        for (qsizetype i = 0; i < run.TextLength(); ++i)
            if (run.Cells()[i].target == u'\r')
                break;
            else if (i == 0 || run.Cells()[i - 1].target == u' ')
                firsts += QChar(run.Cells()[i].target);
        // Each character, then its two words: four to a line.
        QCOMPARE(firsts.size(), 3 * qMin<qsizetype>(shown.size(), 4));
        for (qsizetype i = 0; i < firsts.size() / 3; ++i)
            QCOMPARE(firsts[3 * i], shown[i]);
        QVERIFY(boxes.texts.isEmpty());
    }

    // In an English lesson, "弱项练习" from the course dialog first says how
    // many more minutes are needed; after twelve minutes in which k and v
    // were missed it opens in the basic key practice, k and v all over it.
    // The statistics window's button makes it too, and shows the two keys
    // among those practised.
    void weakSpots()
    {
        WriteUtf16File(NativePath(u"Data\\英文测试\\test.txt"_s), u"The quick brown fox."_s);
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\英文测试\\test.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatEngTest);
        auto view = makeView();
        QVERIFY(view);
        CTypeView* v = view.get();
        ViewCommands::AddAccelerators(v, [c = commands](int id) { c->OnCommand(id); });
        const QDate today = clock.Now().date();
        const int needed = WeakSpots::MinutesNeeded(WeakSpots::Practice::English,
                                                    view->Statistics().Runs(today.addDays(-29)));
        QVERIFY(needed > 0);

        const auto chooseWeakSpots = [v] {
            onNextModal([](QWidget* w) {
                auto* dlg = qobject_cast<CFileSelDlg*>(w);
                if (!dlg) return;
                QTest::keyClick(dlg->Tree(), Qt::Key_End);
                QTest::keyClick(dlg->Tree(), Qt::Key_Right);
                QTest::keyClick(dlg->Tree(), Qt::Key_End);
                QTest::keyClick(dlg->Tree(), Qt::Key_Return);
            });
            QTest::keyClick(v, Qt::Key_F2);
        };
        boxes.texts.clear();
        chooseWeakSpots();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(u"再练习 %1 分钟"_s.arg(needed)),
                 qPrintable(boxes.texts[0]));
        QCOMPARE(view->Lesson().file, u"Data\\英文测试\\test.txt"_s);
        boxes.texts.clear();

        // Twelve minutes of the key drill: every letter met forty times in
        // a fifth of a second, k and v missed one time in three.
        QList<StatsBatch> batches(1);
        batches[0].run = StatsFixture::Run(today, 9, 0, CatBaseKey, 1040, 30, 720);
        for (char16_t c = u'a'; c <= u'z'; ++c)
            batches[0].chars[c] =
                StatsFixture::Count(40, c == u'k' || c == u'v' ? 14 : 0, 40, 8000);
        QVERIFY(view->Statistics().Write(batches));
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        chooseWeakSpots();
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'|')));
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\弱项练习.txt"_s);
        QCOMPARE(view->Lesson().category, int(CatBaseKey));
        QString text;
        for (qsizetype i = 0; i < view->Run().TextLength(); ++i)
            text += QChar(view->Run().Cells()[i].target);
        QVERIFY(text.size() >= WeakSpots::PageChars);
        // k and v, under two in a hundred letters of English, are one in five.
        qsizetype letters = 0, weak = 0;
        for (QChar c : text) {
            letters += c.isLetter();
            weak += c == u'k' || c == u'v';
        }
        QVERIFY2(weak * 5 >= letters, qPrintable(text));

        // The statistics window: the two keys under 弱项进步, and its button
        // makes the lesson again and closes the window.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        QFile::remove(NativePath(view->Lesson().file));
        QStringList practised;
        bool clicked = false;
        onNextModal([&practised, &clicked](QWidget* w) {
            const auto* targets = w->findChild<QTableWidget*>(u"weakTargets"_s);
            for (int r = 0; targets && r < targets->rowCount(); ++r)
                practised << targets->item(r, 0)->text() + u' ' + targets->item(r, 3)->text();
            auto* button = w->findChild<QPushButton*>(u"weakSpots"_s);
            if (!button || !button->isVisible()) return;
            clicked = true;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::keyClick(v, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(clicked);
        QVERIFY2(practised.contains(u"k 35.0 %"_s) && practised.contains(u"v 35.0 %"_s),
                 qPrintable(practised.join(u'|')));
        QVERIFY(QFile::exists(NativePath(view->Lesson().file)));
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\弱项练习.txt"_s);
        QVERIFY(view->Run().HasLesson());
        QVERIFY(boxes.texts.isEmpty());
    }

    // Compositions and commits as an input method sends them: 国 typed
    // the long way (l g y, then the fourth key commits) and 经济 one
    // character at a time are coached in the info panel; the statistics
    // count each commit's keys.
    void shortCodeCoaching()
    {
        WriteUtf16File(NativePath(u"Data\\中文测试\\简码.txt"_s), u"国中经济"_s);
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\中文测试\\简码.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        // Codes as the dictionary holds them (upper case is the default).
        Profile().WriteProfileInt(u"TestExercise", u"CodeUpperCase", 0);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->Run().HasLesson());
        auto type = [&view](const QStringList& compositions, const QString& commit) {
            for (const QString& text : compositions) {
                QInputMethodEvent composing(text, {});
                QApplication::sendEvent(view.get(), &composing);
            }
            QInputMethodEvent committing;
            committing.setCommitString(commit);
            QApplication::sendEvent(view.get(), &committing);
        };
        type({u"l"_s, u"lg"_s, u"lgy"_s}, u"国"_s);
        QCOMPARE(view->Coaching(), u"国 简码 l"_s);
        type({u"k"_s}, u"中"_s);
        QCOMPARE(view->Coaching(), u"国 简码 l"_s);
        type({u"x"_s, u"xc"_s, u"xca"_s}, u"经"_s);
        QCOMPARE(view->Coaching(), u"经 简码 x"_s);
        bool over = false;
        onNextModal([&over](QWidget* w) {
            over = true;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        type({u"i"_s, u"iy"_s, u"iyj"_s}, u"济"_s);
        QCOMPARE(view->Coaching(), u"经济 词组 xciy"_s);
        QVERIFY(QTest::qWaitFor([&over] { return over; }));

        QMap<QChar, QString> keys;
        for (const StatsCharRow& r : view->Statistics().Chars(StatsFixture::Today().addDays(1)))
            keys[QChar(r.ch)] =
                u"%1/%2/%3"_s.arg(r.count.coded).arg(r.count.codeKeys).arg(r.count.longWay);
        QCOMPARE(keys.value(u'国'), u"1/4/1"_s);
        QCOMPARE(keys.value(u'中'), u"1/2/0"_s);
        QCOMPARE(keys.value(u'经'), u"1/4/1"_s);
        QCOMPARE(keys.value(u'济'), u"1/4/0"_s);

        // A new lesson starts without advice.
        view->OpenLesson(view->Lesson().FullPath(), false);
        QCOMPARE(view->Coaching(), QString());

        // 简码练习: 国 and 经 went the long way today, each once with four
        // keys: by character.
        QVERIFY(commands->OpenDrill(Drills::Kind::ShortCodes));
        QCOMPARE(view->Lesson().file, u"Users\\learner\\专项练习\\简码练习.txt"_s);
        QCOMPARE(view->Lesson().category, int(CatWbBase86));
        QString text;
        for (qsizetype i = 0; i < view->Run().TextLength(); ++i)
            text += QChar(view->Run().Cells()[i].target);
        QVERIFY2(text.startsWith(u"国 国 国 经 经 经\r"_s), qPrintable(text));
        QVERIFY(boxes.texts.isEmpty());
    }

    // The advice stays when the run ends; it goes with the next page or the
    // next run.
    void coachingEndsWithItsRun()
    {
        WriteUtf16File(NativePath(u"Data\\中文测试\\长简码.txt"_s), u"国中经济"_s.repeated(300));
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\中文测试\\长简码.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->Run().PageCount() > 1);
        const auto longWay = [&view] {
            for (const QString& text : {u"l"_s, u"lg"_s, u"lgy"_s}) {
                QInputMethodEvent composing(text, {});
                QApplication::sendEvent(view.get(), &composing);
            }
            QInputMethodEvent committing;
            committing.setCommitString(u"国"_s);
            QApplication::sendEvent(view.get(), &committing);
        };
        const auto stop = [this, &view] {
            onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
            QVERIFY(commands->OnCommand(CmdStop));
            QVERIFY(!view->Run().IsRunning());
            // The window manager gives the focus back once the dialog has gone.
            view->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(view.get()));
            view->setFocus();
        };
        longWay();
        QVERIFY(!view->Coaching().isEmpty());
        stop();
        QVERIFY(!view->Coaching().isEmpty());
        QVERIFY(commands->OnCommand(CmdNextPage));
        QCOMPARE(view->Run().CurrentPage(), 1);
        QCOMPARE(view->Coaching(), QString());

        // Typed again on the same page, the advice goes with the next run.
        QVERIFY(commands->OnCommand(CmdFirstPage));
        longWay();
        QVERIFY(!view->Coaching().isEmpty());
        stop();
        QInputMethodEvent committing;
        committing.setCommitString(u"中"_s);
        QApplication::sendEvent(view.get(), &committing);
        QVERIFY(view->Run().IsRunning());
        QCOMPARE(view->Coaching(), QString());
    }
};

QTEST_MAIN(TestDrills)
#include "tst_drills.moc"
