// The course dialog over a grown library: the shipped lessons (1x), then
// 15,000 and 150,000 lesson files, half under the program's Data\ and half in
// the learner's folder, made afresh in a scratch folder. Each text category
// gets a tenth of its share as files right in its folder and the rest in
// folders of 100. Times, in wall-clock milliseconds (the median of a few
// runs, files in the page cache): opening the dialog on a lesson of the
// Chinese test to its first paint, expanding a group and a category not yet
// read, previewing a lesson, adding a file by a drop and deleting it. Also
// the heap the open dialog holds and the items its tree holds. Target: open
// and expand under 100 ms at 150,000 files; the heap grows with the items
// shown, not with the library.
#include "common/fonts.h"
#include "common/programfolder.h"
#include "lessons/cfileseldlg.h"
#include "lessons/clessonlist.h"
#include "lessons/cmytreectrl.h"
#include "lessons/coursetree.h"
#include "lessons/lessoncategory.h"
#include "support/answeringboxes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Odd, so that median() returns the true middle value. The table heading in main() spells out the
// 5 and has to change with it.
constexpr int Repeats = 5;
// Ends in a separator because file names are appended to it directly, also for the check against
// SelectedPath().
const QString ChineseTest = u"Data\\中文测试\\"_s;

// Both paths must end in a slash: the part of each source path after `from` is appended to `to`
// unchanged, so ".../Data/a/b.txt" becomes `to` + "a/b.txt".
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        // QFile::copy does not create missing folders.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

int countFiles(const QString& folder)
{
    int n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The folder must exist already. The number makes the texts differ; a failure ends the program, as
// a library with gaps would give false figures.
void writeLesson(const QString& path, int number)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write(u"第%1课：今天的天气很好，我们一起去公园散步。The quick brown fox.\r\n"_s.arg(number)
                   .toUtf8());
}

// The learner's and the program's halves of `files` lessons over the text
// categories, deterministic.
void growLibrary(const QString& program, const QString& learner, int files)
{
    const QString folders[] = {u"Data/中文测试/"_s, u"Data/英文测试/"_s,
                               u"Data/英文打字/文章练习/"_s, u"Data/五笔打字/文章练习/"_s};
    int made = 0;
    for (int c = 0; c < 4; ++c) {
        const QString& category = folders[c];
        // The first files % 4 categories take one file more, so the shares add up to `files`: 10
        // files give 3, 3, 2, 2.
        const int share = files / 4 + (c < files % 4 ? 1 : 0);
        // A share of 3,750 puts 375 files right in the folder and 3,375 in 34 unit folders, the
        // last holding 75.
        const int flat = share / 10;
        for (int i = 0; i < flat; ++i) {
            // Odd numbers go to the program and even ones to the learner, so no made file name
            // occurs in both halves.
            const QString root = i % 2 ? program : learner;
            QDir().mkpath(root + category);
            writeLesson(root + category + u"自编%1.txt"_s.arg(i, 5, 10, QLatin1Char('0')), ++made);
        }
        // `i` goes on from the flat files and advances only in the inner loop; `unit` counts the
        // folders. Whole folders alternate between the two roots.
        for (int i = flat, unit = 0; i < share; ++unit) {
            const QString root = unit % 2 ? program : learner;
            const QString folder = category + u"单元%1/"_s.arg(unit, 4, 10, QLatin1Char('0'));
            QDir().mkpath(root + folder);
            for (int j = 0; j < 100 && i < share; ++j, ++i)
                writeLesson(root + folder + u"课文%1.txt"_s.arg(j, 3, 10, QLatin1Char('0')),
                            ++made);
        }
    }
}

// Takes a copy, so the caller's order is kept. `v` must not be empty; with an even count the upper
// of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Looks only at direct children already in the tree, so the parent must have been expanded first.
// A null parent gives null, which lets lookups be chained.
QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* topLevel(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text) return tree->topLevelItem(i);
    return nullptr;
}

// Pending events run first, so layout and posted work count towards the step being timed. render()
// then paints at once, without waiting for the window system.
void paint(QWidget* w)
{
    QApplication::processEvents();
    QImage image(w->size(), QImage::Format_RGB32);
    w->render(&image);
}

// One column of the printed table. Times are medians over the repeats, while heapKiB and items are
// overwritten in each repeat and keep the last one's values.
struct Figures
{
    int files = 0;
    double list = 0, open = 0, expandGroup = 0, expandCategory = 0, preview = 0, add = 0,
           remove = 0;
    double heapKiB = 0;
    int items = 0;
};

// The constructor points process-wide state (XDG_DATA_HOME and the program folder) at its own
// scratch folder, so only one Library may be in use at a time. Open() and Measure() rely on that
// state.
class Library
{
public:
    // A library of `files` lesson files in all, at least the shipped ones.
    Library(int files, AnsweringBoxes& boxes) : boxes(boxes)
    {
        const QString program = dir.path() + u"/program/"_s;
        const QString share = dir.path() + u"/share/"_s;
        // Has to come before UserDataFolder() is asked for below, so that the learner's half is
        // made in the scratch folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(share));
        SetProgramFolder(program, DataLayout::PortableReadOnly);
        copyTree(QString::fromUtf8(KEYWELL_APP_DIR) + u"Data/"_s, program + u"Data/"_s);
        // The shipped lessons count towards `files`: with 40 shipped, 15,000 makes 14,960 more. A
        // size of 0 or below the shipped number adds nothing.
        growLibrary(program, UserDataFolder(),
                    std::max(0, files - countFiles(program + u"Data/"_s)));
        figures.files = countFiles(program + u"Data/"_s) + countFiles(UserDataFolder());
        dropped = dir.path() + u"/outside/新课文.txt"_s;
        QDir().mkpath(dir.path() + u"/outside"_s);
        writeLesson(dropped, 0);
        const QDir chinese(program + u"Data/中文测试/"_s);
        // The made files have names that do not match this filter, so the dialog opens on the same
        // lesson at every size.
        current = ChineseTest + chinese.entryList({u"测试*.txt"_s}, QDir::Files).value(0);
    }

    std::unique_ptr<CFileSelDlg> Open()
    {
        auto dlg = std::make_unique<CFileSelDlg>(CodeType::Wubi86, current, CatChiTest, course,
                                                 categories);
        dlg->SetDeleteWarning(false);
        dlg->show();
        paint(dlg.get());
        return dlg;
    }

    // The steps of a repeat share one dialog and build on each other: a group is expanded before
    // its category is looked up, and a category before its lesson. The added file is deleted
    // again, so that each repeat starts from the same library. A failed check ends the program
    // instead of reporting times for work not done.
    Figures Measure()
    {
        std::vector<double> list, open, group, category, preview, add, remove;
        Open(); // fonts and pictures are loaded once in a session
        for (int r = 0; r < Repeats; ++r) {
            QElapsedTimer t;
            t.start();
            const int listed = int(CourseTree::ListFolder(ChineseTest, CatChiTest).size());
            list.push_back(msSince(t));
            if (listed == 0) std::exit(1);
            // Read after the listing above has been released and just before the dialog is made,
            // so the difference belongs to the dialog alone.
            const size_t heapBefore = mallinfo2().uordblks;
            t.start();
            auto dlg = Open();
            open.push_back(msSince(t));
            figures.heapKiB = double(mallinfo2().uordblks - heapBefore) / 1024.0;
            figures.items = 0;
            // The iterator also visits items under collapsed parents, so this counts the items
            // made, not the rows visible. Nothing has been expanded yet.
            for (QTreeWidgetItemIterator it(dlg->Tree()); *it; ++it)
                ++figures.items;

            QTreeWidgetItem* english = topLevel(dlg->Tree(), u"英文打字"_s);
            t.start();
            english->setExpanded(true);
            paint(dlg.get());
            group.push_back(msSince(t));

            QTreeWidgetItem* articles = child(english, u"文章练习"_s);
            t.start();
            articles->setExpanded(true);
            paint(dlg.get());
            category.push_back(msSince(t));

            // Looked up before the clock starts, as the search runs through the category's
            // children one by one.
            QTreeWidgetItem* lesson = child(articles, u"The Night Baker.txt"_s);
            t.start();
            dlg->Tree()->setCurrentItem(lesson);
            paint(dlg.get());
            preview.push_back(msSince(t));

            QTreeWidgetItem* chinese = topLevel(dlg->Tree(), u"中文测试"_s);
            t.start();
            // Stands in for dragging over the tree: the highlighted item is set before the drop,
            // and the check below expects the file in that category.
            dlg->Tree()->SetDropHighlight(chinese);
            dlg->Tree()->onFilesDrop({dropped});
            paint(dlg.get());
            add.push_back(msSince(t));
            if (dlg->SelectedPath() != ChineseTest + u"新课文.txt"_s) {
                std::fprintf(stderr, "the dropped file was not added: %s\n",
                             qPrintable(dlg->SelectedPath()));
                std::exit(1);
            }

            // The answer must be in place before the command, which may ask before it deletes. The
            // command names no file; it relies on the added one being selected, as checked above.
            boxes.answer = QMessageBox::Yes;
            t.start();
            dlg->OnCommand(CFileSelDlg::IdDeleteFile);
            paint(dlg.get());
            remove.push_back(msSince(t));
            if (QFile::exists(NativePath(ChineseTest + u"新课文.txt"_s))) {
                std::fprintf(stderr, "the added file was not deleted\n");
                std::exit(1);
            }
        }
        figures.list = median(list);
        figures.open = median(open);
        figures.expandGroup = median(group);
        figures.expandCategory = median(category);
        figures.preview = median(preview);
        figures.add = median(add);
        figures.remove = median(remove);
        return figures;
    }

private:
    // Declared first and so destroyed last; its destructor removes the whole scratch library.
    QTemporaryDir dir;
    AnsweringBoxes& boxes;
    CLessonList course;
    const LessonCategoryTable categories = LessonCategoriesFor(u"bench"_s);
    QString current, dropped;
    Figures figures;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    AnsweringBoxes boxes;
    // Questions are answered by `boxes` from here on, so the run needs nobody at the screen. It is
    // taken out again at the end, before `boxes` goes out of scope.
    MessageBox::SetCurrent(&boxes);

    // Sizes may be given to run only those (for a profile), else 1x, 10x, 100x.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    // 0 means the shipped lessons alone. An argument that is not a number also becomes 0 through
    // atoi.
    if (sizes.empty()) sizes = {0, 15000, 150000};
    std::vector<Figures> all;
    // Each library is destroyed at the end of its round, so only one is on the disk at a time.
    for (int files : sizes) {
        QElapsedTimer made;
        made.start();
        Library library(files, boxes);
        std::printf("library made in %.1f s\n", msSince(made) / 1000);
        std::fflush(stdout);
        all.push_back(library.Measure());
    }

    // The first size is the base of the growth factors, so the order of the arguments matters.
    const Figures& base = all.front();
    std::printf("\n%-28s", "ms (median of 5)");
    for (const Figures& f : all)
        std::printf("%18d", f.files);
    std::printf("\n");
    // Prints one figure for all sizes: 30 ms against a base of 20 ms shows as 1.5x. The lower
    // bound keeps a zero base from dividing by zero. `target` only adds the note; nothing is
    // checked against it.
    const auto row = [&](const char* name, double Figures::*field, bool target) {
        std::printf("%-28s", name);
        for (const Figures& f : all)
            std::printf("%10.2f (%4.1fx)", f.*field, f.*field / std::max(base.*field, 1e-3));
        std::printf("%s\n", target ? "  target: under 100 ms" : "");
    };
    row("list the lesson's folder", &Figures::list, false);
    row("open to first paint", &Figures::open, true);
    row("expand a group", &Figures::expandGroup, true);
    row("expand a category", &Figures::expandCategory, true);
    row("preview a lesson", &Figures::preview, false);
    row("add a file (drop)", &Figures::add, false);
    row("delete a file", &Figures::remove, false);
    row("heap of the open dialog KiB", &Figures::heapKiB, false);
    std::printf("%-28s", "items in the tree");
    // Printed apart from row(), which takes only double fields. The width of 18 matches row()'s
    // columns: 10 for the value and 8 for the factor.
    for (const Figures& f : all)
        std::printf("%18d", f.items);
    std::printf("\n");
    MessageBox::SetCurrent(nullptr);
    return 0;
}
