// What a screen reader finds in each window, read through Qt's
// accessibility interfaces in this process: names, roles, values, the
// typing view's text and caret, and the events that announce changes.

#include "aids/cctrlwnd.h"
#include "aids/cinfownd.h"
#include "app/ctypeframe.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/readerlistening.h"
#include "lessons/lessoncategory.h"
#include "settings/clogindlg.h"
#include "settings/numberedit.h"
#include "settings/profilestore.h"
#include "support/answeringboxes.h"
#include "support/shippeddictionary.h"
#include "support/signedinlearner.h"
#include "view/ctypeview.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a screen reader would hear while one is alive: each event's type,
// the name of what it is about and the caret, value or text it carries.
struct Announcements
{
    // Plain copies of what an event carried, so an entry can still be compared after the event
    // itself is gone.
    struct Heard
    {
        QAccessible::Event type;
        QString name;
        // Holds the inserted text for TextUpdated, and stays invalid for events such as
        // StateChanged and NameChanged.
        QVariant value; // caret position or value
    };
    // The static take() finds its collector through this pointer, so only one Announcements may be
    // alive at a time.
    static inline std::vector<Heard>* heard = nullptr;

    Announcements()
    {
        // Set before the listener is registered, so even the first event has somewhere to go.
        heard = &events;
        ListenToAnnouncements([](QAccessibleEvent& event) { take(&event); });
    }
    ~Announcements()
    {
        // Unregisters first and clears the pointer second, so that no event is written into a
        // vector being destroyed.
        ListenToAnnouncements({});
        heard = nullptr;
    }
    static void take(QAccessibleEvent* event)
    {
        if (!heard) return;
        // The name is read while the event is delivered, so it is the name at that moment. An
        // event without an interface is kept under an empty name.
        QAccessibleInterface* iface = event->accessibleInterface();
        QVariant value;
        if (event->type() == QAccessible::TextCaretMoved)
            value = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        else if (event->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
        else if (event->type() == QAccessible::TextUpdated)
            value = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        heard->push_back(
            {event->type(), iface ? iface->text(QAccessible::Name) : QString(), value});
    }
    // Returns copies in order of arrival: back() is the latest, and the result stays valid when
    // events is cleared afterwards.
    std::vector<Heard> Of(QAccessible::Event type) const
    {
        std::vector<Heard> found;
        for (const Heard& h : events)
            if (h.type == type) found.push_back(h);
        return found;
    }

    // Public so that a case can clear it between steps and count only what the next step causes.
    std::vector<Heard> events;
};

// Qt owns and caches the interface, so callers keep the plain pointer and must not delete it. It
// is null for an object that has none, which find() accepts.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The first interface under root (root included) that matches.
QAccessibleInterface* find(QAccessibleInterface* root,
                           const std::function<bool(QAccessibleInterface*)>& match)
{
    if (!root) return nullptr;
    // Depth first, a parent before its children and children in index order, so of several matches
    // the earliest in that order wins.
    if (match(root)) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = find(root->child(i), match)) return found;
    return nullptr;
}

// The role is needed beside the name: 课程 is both a button on the panel and the tree in the course
// dialog. The name must match in full.
QAccessibleInterface* named(QAccessibleInterface* root, const QString& name, QAccessible::Role role)
{
    return find(root, [&](QAccessibleInterface* i) {
        return i->role() == role && i->text(QAccessible::Name) == name;
    });
}

// Runs check on the next modal dialog once it is up, then closes it.
void onModal(std::function<void(QWidget*)> check, int triesLeft = 200)
{
    // Call this before the action that opens the dialog. That action blocks until the dialog
    // closes, and the timer fires inside the dialog's own event loop. With 200 tries left it looks
    // 201 times, 10 ms apart, so for about two seconds. It then gives up silently, which is why
    // callers keep a flag.
    QTimer::singleShot(10, qApp, [check = std::move(check), triesLeft]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // A failed QVERIFY inside check only returns from check, so the Escape below is still
            // sent and the blocked caller can go on.
            check(w);
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (triesLeft > 0) {
            onModal(std::move(check), triesLeft - 1);
        }
    });
}

} // namespace

// The cases share one signed-in learner, but each builds its own main window and starts from the
// position that init() writes.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    // Handed to the sign-in and deleted with the test object, so it lasts through all the cases.
    QTemporaryDir dir;
    AnsweringBoxes boxes;

    // The main window, shown, with the two child widgets the cases read. Both pointers belong to
    // the frame and die with it.
    struct Frame
    {
        Frame()
        {
            frame.show();
            // qFatal ends the program here, whereas a QVERIFY would only leave the constructor and
            // let the case run on without its panels.
            if (!QTest::qWaitForWindowExposed(&frame)) qFatal("main window not shown");
            panel = frame.findChild<CCtrlWnd*>();
            info = frame.findChild<CInfoWnd*>();
        }
        // Null when no button has exactly this name.
        QAccessibleInterface* Button(const QString& name)
        {
            return named(accessible(panel), name, QAccessible::Button);
        }
        // A figure is named by its label and its value together, as in "字数: 3 / n", so it is found
        // by the part that does not change. Including the colon keeps a label from matching a
        // longer one that begins alike.
        QAccessibleInterface* Figure(const QString& label)
        {
            QAccessibleInterface* panelFace = accessible(info);
            for (int i = 0; i < panelFace->childCount(); ++i)
                if (panelFace->child(i)->text(QAccessible::Name).startsWith(label + u':'))
                    return panelFace->child(i);
            return nullptr;
        }
        CTypeFrame frame;
        CCtrlWnd* panel = nullptr;
        CInfoWnd* info = nullptr;
    };

private Q_SLOTS:
    // If a check fails here, Qt Test runs none of the cases.
    void initTestCase()
    {
        QVERIFY(SignInLearnerWithChineseTest(dir));
        QVERIFY(LoadSessionDictionaries());
        // The pointer stays valid because boxes is a member, and cleanupTestCase clears it before
        // boxes is destroyed.
        MessageBox::SetCurrent(&boxes);
    }

    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // Runs before each case. panelButtons and typingView both go on to page 1, while figures and
    // typingView expect to begin on the first page with the caret at 0.
    void init()
    {
        Profile().WriteProfileInt(u"TestExercise", u"CurPage", 0);
        Profile().WriteProfileInt(u"TestExercise", u"CharOffset", 0);
    }

    // Every painted button is a button with its text, its shortcut and its
    // enabling, and pressing it as a reader does runs its command.
    void panelButtons()
    {
        Frame f;
        QCOMPARE(accessible(&f.frame)->role(), QAccessible::Window);
        QAccessibleInterface* panel = accessible(f.panel);
        QCOMPARE(panel->role(), QAccessible::Pane);
        QCOMPARE(panel->text(QAccessible::Name), f.panel->Caption());
        QCOMPARE(panel->childCount(), CCtrlWnd::AllButtons);
        for (int i = 0; i < CCtrlWnd::AllButtons; ++i) {
            QAccessibleInterface* button = panel->child(i);
            QVERIFY(button);
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), f.panel->Button(i).name);
            QCOMPARE(button->text(QAccessible::Accelerator), f.panel->Button(i).key);
            // parent() and indexOfChild() must lead back to where child(i) came from. These
            // compare pointers, so the panel has to return the same interface for a button each
            // time.
            QCOMPARE(button->parent(), panel);
            QCOMPARE(panel->indexOfChild(button), i);
            // The button's rectangle is in panel coordinates and the accessible one in screen
            // coordinates, so the corner is mapped and the size is kept.
            const QRect at = f.panel->Button(i).rect;
            QCOMPARE(button->rect(), QRect(f.panel->mapToGlobal(at.topLeft()), at.size()));
            QCOMPARE(panel->childAt(button->rect().center().x(), button->rect().center().y()),
                     button);
        }
        QCOMPARE(panel->child(3)->text(QAccessible::Name), u"定位页"_s);
        QCOMPARE(panel->child(6)->text(QAccessible::Accelerator), u"PageUp 或 ← 或 鼠标滚轮"_s);

        // 暂停 waits for a run: disabled, and a press does nothing.
        QAccessibleInterface* pause = f.Button(u"暂停"_s);
        QVERIFY(pause && pause->state().disabled);
        QVERIFY(!f.Button(u"下一页"_s)->state().disabled);
        QSignalSpy sent(f.panel, &CCtrlWnd::Command);
        // The press goes to the interface directly, so the disabled button itself has to refuse
        // it.
        pause->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(sent.count(), 0);

        QAccessibleInterface* next = f.Button(u"下一页"_s);
        QCOMPARE(next->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Pages count from 0, so 1 is the second page. This shows that the command reached the
        // view and did not stop at the panel.
        QCOMPARE(f.frame.View()->Run().CurrentPage(), 1);

        // A run enables 暂停, and a reader hears of it.
        Announcements heard;
        // The first key starts the run. The listener must already be in place, or the state change
        // would go unrecorded.
        QTest::keyClick(f.frame.View(), Qt::Key_A);
        QVERIFY(!pause->state().disabled);
        const auto changed = heard.Of(QAccessible::StateChanged);
        // Other buttons may change state at the same time, so it is enough that 暂停 is among them.
        QVERIFY(std::any_of(changed.begin(), changed.end(),
                            [](const auto& h) { return h.name == u"暂停"_s; }));
    }

    // The figures are labelled values; a change is announced once, and a
    // repaint that changed nothing sends nothing.
    void figures()
    {
        Frame f;
        QAccessibleInterface* info = accessible(f.info);
        QCOMPARE(info->text(QAccessible::Name), u"信息"_s);
        QStringList labels;
        // Cuts at the first colon, so "时间: 00:00" gives 时间 although its value has a colon too.
        for (int i = 0; i < info->childCount(); ++i) {
            const QString name = info->child(i)->text(QAccessible::Name);
            labels << name.left(name.indexOf(u':'));
        }
        QCOMPARE(labels, (QStringList{u"进度"_s, u"字数"_s, u"页数"_s, u"速度"_s, u"正确率"_s,
                                      u"编码"_s, u"类型"_s, u"时间"_s}));

        QAccessibleInterface* progress = f.Figure(u"进度"_s);
        QCOMPARE(progress->role(), QAccessible::ProgressBar);
        QCOMPARE(progress->text(QAccessible::Name), u"进度: 0%"_s);
        QVERIFY(progress->valueInterface());
        QCOMPARE(progress->valueInterface()->currentValue().toInt(), 0);
        QCOMPARE(progress->valueInterface()->maximumValue().toInt(), 100);
        QAccessibleInterface* pages = f.Figure(u"页数"_s);
        QCOMPARE(pages->role(), QAccessible::StaticText);
        QCOMPARE(pages->text(QAccessible::Name),
                 u"页数: 1 / %1"_s.arg(f.frame.View()->Run().PageCount()));
        QCOMPARE(pages->text(QAccessible::Value),
                 u"1 / %1"_s.arg(f.frame.View()->Run().PageCount()));
        QCOMPARE(f.Figure(u"时间"_s)->text(QAccessible::Name), u"时间: 00:00"_s);

        Announcements heard;
        // Gets any announcements due from the first painting out of the way, so that the clear
        // below leaves only what typing causes.
        f.info->repaint();
        const qsizetype total = f.frame.View()->Run().TextLength();
        heard.events.clear();
        // The text is Chinese, so three times "a" is three wrong characters: 3 typed and 0 %
        // correct.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.frame.View(), Qt::Key_A);
        // The figures may follow the keys with a delay, so this polls until the count is right.
        // The plain comparisons after it rely on that wait.
        QTRY_COMPARE(f.Figure(u"字数"_s)->text(QAccessible::Name), u"字数: 3 / %1"_s.arg(total));
        QCOMPARE(f.Figure(u"正确率"_s)->text(QAccessible::Name), u"正确率: 0 %"_s);
        const auto names = heard.Of(QAccessible::NameChanged);
        const auto count = [&](const QString& name) {
            return std::count_if(names.begin(), names.end(),
                                 [&](const auto& h) { return h.name == name; });
        };
        QCOMPARE(count(u"字数: 3 / %1"_s.arg(total)), 1);
        // The rate stays at 0 % from the first wrong key to the third, so it is announced once and
        // not three times. The page number did not change and is not announced at all.
        QCOMPARE(count(u"正确率: 0 %"_s), 1);
        QCOMPARE(count(u"页数: 1 / %1"_s.arg(f.frame.View()->Run().PageCount())), 0);

        heard.events.clear();
        f.info->repaint();
        QVERIFY(heard.events.empty());
    }

    // The typing view is a text: the page on show, the caret where the
    // next character is typed, the rows of the page as its lines.
    void typingView()
    {
        Frame f;
        CTypeView* view = f.frame.View();
        // A reference, so it shows the new page after the page change below.
        const TypingRun& run = view->Run();
        QAccessibleInterface* face = accessible(view);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Name), u"课文"_s);
        QCOMPARE(face->text(QAccessible::Description), u"han.txt"_s);
        QAccessibleTextInterface* text = face->textInterface();
        QVERIFY(text);
        // Offsets count from the start of the page, not of the whole text.
        QCOMPARE(text->characterCount(), int(run.PageEnd() - run.PageStart()));
        QCOMPARE(text->text(0, 8), u"中国人民万岁中国"_s);
        QCOMPARE(text->cursorPosition(), 0);

        // Starting at -1 shows up a call that leaves the offsets unset.
        int start = -1, end = -1;
        const QString line = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, 0);
        QVERIFY(end > 6 && end < text->characterCount()); // a row, not the page
        QCOMPARE(line, text->text(0, end));
        // end is exclusive: character end - 1 is the last on the first row, and character end
        // already stands on the row below.
        QCOMPARE(text->characterRect(0).top(), text->characterRect(end - 1).top());
        QVERIFY(text->characterRect(end).top() > text->characterRect(0).top());
        int nextStart = -1, nextEnd = -1;
        text->textAfterOffset(0, QAccessible::LineBoundary, &nextStart, &nextEnd);
        // Lines join without a gap, so reading line by line skips no character.
        QCOMPARE(nextStart, end);
        QCOMPARE(text->characterRect(nextStart).top(), text->characterRect(nextEnd - 1).top());
        QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
        QCOMPARE(face->rect(), QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));

        // Another page: its text replaces the last one's, the caret at its start.
        Announcements heard;
        view->Apply(view->Run().GoToPage(TypingRun::NextPage, 0, true));
        QCOMPARE(run.CurrentPage(), 1);
        const auto updated = heard.Of(QAccessible::TextUpdated);
        QCOMPARE(updated.size(), size_t(1));
        QCOMPARE(updated.back().value.toString(), text->text(0, text->characterCount()));
        QCOMPARE(text->cursorPosition(), 0);

        heard.events.clear();
        QTest::keyClicks(view, u"ab"_s);
        QCOMPARE(text->cursorPosition(), 2);
        const auto moved = heard.Of(QAccessible::TextCaretMoved);
        // One caret event for each key, at 1 and then 2. The page's text stays the same while
        // typing, so no text update may come with them.
        QCOMPARE(moved.size(), size_t(2));
        QCOMPARE(moved.back().value.toInt(), 2);
        QCOMPARE(moved.back().name, u"课文"_s);
        QVERIFY(heard.Of(QAccessible::TextUpdated).empty());
    }

    // The settings sheet's number fields: a spin box named by its label,
    // with its value and range, and named arrows that step it; the
    // interface preview by its name.
    void settingsNumberFields()
    {
        Frame f;
        // Set at the end of the check. It stays false if a check inside failed or if no dialog
        // came up, and the case then fails at its last line.
        bool checked = false;
        // Capturing by reference works because the press below returns only once the sheet is
        // closed.
        onModal([&](QWidget* sheet) {
            QAccessibleInterface* top = nullptr;
            NumberEdit* field = nullptr;
            for (NumberEdit* e : sheet->findChildren<NumberEdit*>()) {
                QAccessibleInterface* face = accessible(e);
                if (face->text(QAccessible::Name).startsWith(u"上"_s)) {
                    top = face;
                    field = e;
                }
            }
            QVERIFY(top);
            QCOMPARE(top->role(), QAccessible::SpinBox);
            QCOMPARE(top->text(QAccessible::Name), u"上(T):"_s);
            QAccessibleValueInterface* value = top->valueInterface();
            QVERIFY(value);
            QCOMPARE(value->minimumValue().toInt(), 5);
            QCOMPARE(value->maximumValue().toInt(), 100);
            const int before = value->currentValue().toInt();
            QCOMPARE(before, field->Edit()->text().toInt());
            // The inner line edit is an object of its own to a reader, so it needs the label as
            // well.
            QCOMPARE(accessible(field->Edit())->text(QAccessible::Name), u"上(T):"_s);

            QAccessibleInterface* up = named(top, u"增大"_s, QAccessible::Button);
            QAccessibleInterface* down = named(top, u"减小"_s, QAccessible::Button);
            QVERIFY(up && down);
            up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(value->currentValue().toInt(), qMin(before + 1, 100));
            down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(value->currentValue().toInt(), before);
            // A value beyond the range is held to the limit: 500 becomes 100.
            value->setCurrentValue(500);
            QCOMPARE(field->Edit()->text(), u"100"_s);
            QVERIFY(named(accessible(sheet), u"界面预览"_s, QAccessible::Client));
            checked = true;
        });
        f.Button(u"设置"_s)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(checked);
    }

    // The course dialog's tree and preview, and the sign-in user list.
    void dialogsName()
    {
        Frame f;
        bool checked = false;
        onModal([&](QWidget* dialog) {
            QAccessibleInterface* face = accessible(dialog);
            QVERIFY(named(face, u"课程"_s, QAccessible::Tree));
            QVERIFY(named(face, u"课文预览"_s, QAccessible::EditableText));
            checked = true;
        });
        f.Button(u"课程"_s)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(checked);

        // Shown without blocking, so it is checked directly and needs no onModal.
        CLoginDlg login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QVERIFY(named(accessible(&login), u"用户列表"_s, QAccessible::List));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
