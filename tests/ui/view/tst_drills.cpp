// Drills in the real view: "今日复习" made from the learner's statistics
// opens in the practice category of the code type, is typed to its end, and
// what was typed moves the characters on in the review.
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drills.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/manualclock.h"
#include "support/nextmodal.h"
#include "support/statsfixture.h"
#include "support/utf16file.h"
#include "view/ctypeview.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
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

    std::unique_ptr<CTypeView> makeView()
    {
        auto view = std::make_unique<CTypeView>(nullptr, clock);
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
        SetProgramFolder(dir.path() + u'/');
        Session::SetUserName(u"learner"_s);
        QDir(dir.path()).mkpath(u"Users/learner/错字收集"_s);
        WriteUtf16File(NativePath(u"Data\\中文测试\\如何使用.txt"_s), u"中文"_s);
        MessageBox::SetCurrent(&boxes);
        for (int i = 0; i < Session::DictionaryCount; ++i)
            QVERIFY(Session::Dict(i).Load(
                QStringLiteral(KEYWELL_APP_DIR) +
                QStringList{u"winwb86U.dat"_s, u"winwb98U.dat"_s, u"winqpU.dat"_s}[i]));
        Profile().SetFile(NativePath(u"Users\\learner.tcfg"_s));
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

        QVERIFY(view->OpenDrill(Drills::Kind::Review));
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

        QVERIFY(!view->OpenDrill(Drills::Kind::Review));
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
        QVERIFY(view->OpenDrill(Drills::Kind::Review));
        QCOMPARE(view->Lesson().category, int(CatWbBase98));
        QCOMPARE(view->Run().Cells()[0].target, u'一');
        QVERIFY(boxes.texts.isEmpty());
    }
};

QTEST_MAIN(TestDrills)
#include "tst_drills.moc"
