// The object and property filter builders over the test platform, the
// responder driving the dialog: the lists of the three pattern boxes and
// when they are filled, the insertion rules of the Paste buttons, Verify,
// the inert Enter and Escape, OK's enabling and where its text goes.

#include "FilterWindowsFixture.h"

#include <interfaces/SchemaInterfaces.h>
#include <search/Search.h>
#include <search/Searches.h>

#include <QAbstractItemView>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

using namespace kxtest::filterwin;
using namespace Qt::StringLiterals;

namespace {

const QString kProblemQuestion =
    u"One or more problems were encountered while attempting to list the objects.\r\n\r\nWould you like to review the problem log?"_s;

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Drops the box's list down (filling it) and closes it again.
void dropDown(QComboBox* box)
{
    box->showPopup();
    box->hidePopup();
}

void click(kxlib::frmFilterBuilder* d, const QString& name)
{
    kxtest::click(d->findChild<kxlib::CommandButton*>(name));
}

void setCaret(QPlainTextEdit* box, int start, int end)
{
    QTextCursor c = box->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

class FilterBuilderTest : public FilterWindowsTest {
protected:
    static bool objectBuilder(const QString& name, QString& text)
    {
        auto builder = kxlib::Utility::SingletonAs<kxlib::_ObjectFilterBuilder>(Singleton::ObjectFilterBuilder);
        EXPECT_TRUE(builder);
        return builder && builder->Interact(name, text);
    }
    static bool propertyBuilder(const QString& name, QString& text)
    {
        auto builder = kxlib::Utility::SingletonAs<kxlib::_PropertyFilterBuilder>(Singleton::PropertyFilterBuilder);
        EXPECT_TRUE(builder);
        return builder && builder->Interact(name, text);
    }
    // The dialog shown with one box's list dropped down, when KX_SHOTS
    // names a folder.
    static void shotDropped(kxlib::frmFilterBuilder* d, QComboBox* box, const QString& name)
    {
        if (qEnvironmentVariable("KX_SHOTS").isEmpty()) return;
        d->show();
        QApplication::processEvents();
        box->showPopup();
        QApplication::processEvents();
        QWidget* popup = box->view()->window();
        const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - d->mapToGlobal(QPoint(0, 0));
        const QImage dialog = d->grab().toImage();
        QImage image(std::max(dialog.width(), at.x() + popup->width()), std::max(dialog.height(), at.y() + popup->height()),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, dialog);
        painter.drawPixmap(at, popup->grab());
        painter.end();
        box->hidePopup();
        const QString dir = qEnvironmentVariable("KX_SHOTS");
        QDir().mkpath(dir);
        image.save(dir + u'/' + name + u".png"_s);
    }
    void savedFilters(const QStringList& names)
    {
        for (const QString& n : names) objectFilters()->Add(n)->Save();
    }
};

TEST_F(FilterBuilderTest, ObjectListsAreFilledOnDropDownForTheBoxesAbove)
{
    world();
    savedFilters({u"Alpha"_s, u"Own"_s, u"Beta"_s});
    struct Step {
        QString project, collection;
        int level;
        QStringList listed;
        bool question;
    };
    const Step steps[] = {
        {u"*"_s, u"*"_s, 1, {u"*"_s, u"Forms"_s, u"Tables"_s}, false},  // "TABLES" of Stock folded in
        {u"*"_s, u"*"_s, 2, {u"*"_s}, false},                            // no objects for a pattern
        {u"Shop"_s, u"*"_s, 2, {u"*"_s, u"frmOrders"_s, u"frmOther"_s, u"tblFruit"_s}, false},
        {u"shop"_s, u"t*"_s, 2, {u"*"_s, u"tblFruit"_s}, false},
        {u"Shop"_s, u"*"_s, 1, {u"*"_s, u"Forms"_s, u"Tables"_s}, false},
        {u"Stock"_s, u"*"_s, 1, {u"*"_s, u"TABLES"_s}, false},
        {u"Stock"_s, u"*"_s, 2, {u"*"_s}, true},                          // its object list fails once
    };
    int driven = 0;
    drive = [&](kxlib::frmFilterBuilder* d) {
        ++driven;
        QComboBox* project = d->levelBox(0);
        QComboBox* collection = d->levelBox(1);
        QComboBox* object = d->levelBox(2);
        EXPECT_EQ(d->windowTitle(), u"Object Filter Builder"_s);
        EXPECT_EQ(items(project), (QStringList{u"*"_s, u"Shop"_s, u"Stock"_s}));
        for (QComboBox* box : {project, collection, object}) {
            EXPECT_EQ(box->currentText(), u"*"_s);
            EXPECT_TRUE(box->isEditable());
            EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
        }
        EXPECT_TRUE(items(collection).isEmpty());
        // The filter being built is left out, whatever its letter case.
        EXPECT_EQ(items(d->filterBox()), (QStringList{u"Alpha"_s, u"Beta"_s}));
        for (const Step& s : steps) {
            SCOPED_TRACE((s.project + u'/' + s.collection + u'/' + QString::number(s.level)).toStdString());
            if (project->currentText() != s.project) project->setEditText(s.project);
            if (collection->currentText() != s.collection) collection->setEditText(s.collection);
            asked.clear();
            dropDown(d->levelBox(s.level));
            EXPECT_EQ(items(d->levelBox(s.level)), s.listed);
            EXPECT_TRUE(d->isListed(s.level));
            EXPECT_EQ(messages(), s.question ? QStringList{kProblemQuestion} : QStringList());
            if (s.question) {
                EXPECT_EQ(asked[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
            }
        }
        // Listed once: a second drop-down asks no driver again.
        asked.clear();
        dropDown(object);
        EXPECT_TRUE(messages().isEmpty());
        // A change of the project box resets the boxes below it.
        object->setEditText(u"tbl*"_s);
        project->setEditText(u"Shop"_s);
        EXPECT_EQ(collection->currentText(), u"*"_s);
        EXPECT_EQ(object->currentText(), u"*"_s);
        EXPECT_FALSE(d->isListed(1));
        EXPECT_FALSE(d->isListed(2));
        // A change of the collection box resets the object box alone.
        dropDown(collection);
        dropDown(object);
        collection->setEditText(u"Forms"_s);
        EXPECT_TRUE(d->isListed(1));
        EXPECT_FALSE(d->isListed(2));
        dropDown(object);
        EXPECT_EQ(items(object), (QStringList{u"*"_s, u"frmOrders"_s, u"frmOther"_s}));
        shotDropped(d, object, u"object-filter-builder-objects"_s);
        return int(QDialog::Rejected);
    };
    QString text = u"{Shop.*.*}"_s;
    EXPECT_FALSE(objectBuilder(u"OWN"_s, text));
    EXPECT_EQ(driven, 1);
    EXPECT_EQ(text, u"{Shop.*.*}"_s) << "Cancel keeps the caller's text";
}

// A pattern that cannot be matched stops the listing: logged without an
// alert, "*" alone, and tried again at the next drop-down.
TEST_F(FilterBuilderTest, AListingThatFailsKeepsTheStarAndTriesAgain)
{
    world();
    drive = [&](kxlib::frmFilterBuilder* d) {
        d->levelBox(0)->setEditText(u"[a"_s);
        const qsizetype before = logged().size();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            dropDown(d->levelBox(1));
            EXPECT_EQ(items(d->levelBox(1)), QStringList{u"*"_s});
            EXPECT_FALSE(d->isListed(1));
            EXPECT_EQ(logged().size(), before + attempt);
        }
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
        EXPECT_TRUE(messages().isEmpty());
        return int(QDialog::Rejected);
    };
    QString text;
    EXPECT_FALSE(objectBuilder(QString(), text));
}

// Paste puts a term at the caret with the operators around it; the
// operators are put as they are.
TEST_F(FilterBuilderTest, PasteInsertsTermsAndOperatorsAtTheCaret)
{
    struct Case {
        QString start;
        int from, to;  // the selection in the text box
        QString button, piece;  // piece: the name box's text, or the pattern boxes' "p|c|o"
        QString result;
        int caret;
    };
    const Case cases[] = {
        {QString(), 0, 0, u"cmdIncludeSpec"_s, u"*|Tables|Cust*"_s, u"{*.Tables.Cust*}"_s, 16},
        {u"{*.Tables.Cust*}"_s, 16, 16, u"cmdIncludeSpec"_s, u"Shop|*|*"_s, u"{*.Tables.Cust*} + {Shop.*.*}"_s, 29},
        {u"X"_s, 1, 1, u"cmdMinus"_s, QString(), u"X -"_s, 3},
        {u"X -"_s, 3, 3, u"cmdFilter"_s, u"T"_s, u"X - T"_s, 5},
        {u"X"_s, 0, 0, u"cmdFilter"_s, u"T"_s, u"T + X"_s, 1},
        {u"X"_s, 1, 1, u"cmdPlus"_s, QString(), u"X +"_s, 3},
        {u"{a.*.*} + {b.*.*} - {c.*.*}"_s, 10, 17, u"cmdIncludeSpec"_s, u"Shop|*|*"_s,
         u"{a.*.*} + {Shop.*.*} - {c.*.*}"_s, 20},
        {QString(), 0, 0, u"cmdIncludeSpec"_s, u"||"_s, u"{..}"_s, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        drive = [&](kxlib::frmFilterBuilder* d) {
            d->textBox()->setPlainText(c.start);
            setCaret(d->textBox(), c.from, c.to);
            if (c.button == u"cmdIncludeSpec") {
                const QStringList parts = c.piece.split(u'|');
                d->levelBox(0)->setEditText(parts[0]);
                d->levelBox(1)->setEditText(parts[1]);
                d->levelBox(2)->setEditText(parts[2]);
            } else if (c.button == u"cmdFilter") {
                d->filterBox()->setEditText(c.piece);
            }
            click(d, c.button);
            EXPECT_EQ(d->textBox()->toPlainText(), c.result);
            EXPECT_EQ(d->textBox()->textCursor().position(), c.caret);
            EXPECT_FALSE(d->textBox()->textCursor().hasSelection());
            return int(QDialog::Rejected);
        };
        QString text;
        objectBuilder(QString(), text);
    }
}

TEST_F(FilterBuilderTest, NestedFilterPasteAndOkFollowTheirBoxes)
{
    savedFilters({u"Alpha"_s});
    drive = [&](kxlib::frmFilterBuilder* d) {
        auto* paste = d->findChild<kxlib::CommandButton*>(u"cmdFilter"_s);
        auto* ok = d->findChild<kxlib::CommandButton*>(u"cmdOK"_s);
        EXPECT_EQ(d->textBox()->toPlainText(), u"{Shop.*.*}"_s);
        EXPECT_EQ(d->textBox()->textCursor().position(), 10) << "the caret after the last character";
        EXPECT_FALSE(paste->isEnabled());
        EXPECT_FALSE(ok->isEnabled());
        d->filterBox()->setCurrentIndex(0);
        EXPECT_TRUE(paste->isEnabled()) << "a name chosen from the list";
        d->filterBox()->setEditText(QString());
        EXPECT_FALSE(paste->isEnabled());
        QTest::keyClicks(d->filterBox(), u"Be"_s);
        EXPECT_TRUE(paste->isEnabled()) << "a name typed";
        // Typing and deleting the same character leaves OK disabled; a
        // change of letter case alone enables it.
        QTest::keyClick(d->textBox(), Qt::Key_X);
        EXPECT_TRUE(ok->isEnabled());
        QTest::keyClick(d->textBox(), Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled());
        d->textBox()->setPlainText(u"{shop.*.*}"_s);
        EXPECT_TRUE(ok->isEnabled());
        click(d, u"cmdClear"_s);
        EXPECT_TRUE(d->textBox()->toPlainText().isEmpty());
        EXPECT_TRUE(ok->isEnabled());
        return int(QDialog::Rejected);
    };
    QString text = u"{Shop.*.*}"_s;
    EXPECT_FALSE(objectBuilder(QString(), text));
    EXPECT_EQ(text, u"{Shop.*.*}"_s);
}

TEST_F(FilterBuilderTest, VerifyTellsSuccessAndLeavesErrorsToTheCompileProblem)
{
    struct Case {
        QString text;
        QString message;  // of the alert; empty: success
        int offset;
    };
    const Case cases[] = {
        {u"{Shop.Tables"_s, u"Expecting '.'."_s, 13},
        {QString(), QString(), 0},
        {u"NoSuchFilter + {Shop.*.*}"_s, QString(), 0},  // names of nested filters are not looked up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        drive = [&](kxlib::frmFilterBuilder* d) {
            d->textBox()->setPlainText(c.text);
            asked.clear();
            alerts.clear();
            click(d, u"cmdVerify"_s);
            if (c.message.isEmpty()) {
                EXPECT_EQ(messages(), QStringList{u"Verification completed. No syntax errors were found."_s});
                EXPECT_TRUE(alerts.isEmpty());
            } else {
                EXPECT_TRUE(messages().isEmpty());
                EXPECT_EQ(alerts.size(), 1);
                const QString alert = alerts.value(0);
                EXPECT_TRUE(alert.contains(c.message)) << alert.toStdString();
                EXPECT_TRUE(alert.contains(u"The problem was detected at character offset "_s + QString::number(c.offset) + u'.'))
                    << alert.toStdString();
            }
            EXPECT_EQ(d->textBox()->toPlainText(), c.text);
            return int(QDialog::Rejected);
        };
        QString text;
        objectBuilder(QString(), text);
    }
}

// Enter and Escape have no meaning of the dialog's own; F1 opens its
// topic, Shift+F1 the problem log.
TEST_F(FilterBuilderTest, EnterAndEscapeLeaveTheDialogOpenAndF1OpensItsTopic)
{
    for (bool property : {false, true}) {
        drive = [&](kxlib::frmFilterBuilder* d) {
            d->show();
            int finished = 0;
            QObject::connect(d, &QDialog::finished, d, [&] { ++finished; });
            for (QWidget* target : {static_cast<QWidget*>(d), static_cast<QWidget*>(d->levelBox(0)),
                                    static_cast<QWidget*>(d->filterBox())})
                for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
            QTest::keyClick(d->textBox(), Qt::Key_Escape);
            EXPECT_EQ(finished, 0);
            EXPECT_TRUE(d->isVisible());
            urls.clear();
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(urls.size(), 1);
            EXPECT_TRUE(urls.value(0).endsWith(property ? u"topic35.html"_s : u"topic29.html"_s)) << urls.value(0).toStdString();
            QTest::keyClick(d, Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_EQ(problemLogs, 1);
            problemLogs = 0;
            click(d, u"cmdCancel"_s);
            EXPECT_EQ(finished, 1);
            return int(QDialog::Rejected);
        };
        QString text = u"x"_s;
        EXPECT_FALSE(property ? propertyBuilder(QString(), text) : objectBuilder(QString(), text));
        EXPECT_EQ(text, u"x"_s);
    }
}

// OK hands the text to the editor's Build, and to the search's sheet row.
TEST_F(FilterBuilderTest, OksTextReachesTheEditorAndTheSearchsSheetRow)
{
    world();
    drive = [&](kxlib::frmFilterBuilder* d) {
        click(d, u"cmdClear"_s);
        d->levelBox(0)->setEditText(u"Shop"_s);
        d->levelBox(1)->setEditText(u"Forms"_s);
        click(d, u"cmdIncludeSpec"_s);
        click(d, u"cmdOK"_s);
        return d->result();
    };
    auto filter = objectFilters()->Add(u"Orders"_s);
    filter->putText(u"{Stock.*.*}"_s);
    filter->Save();
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    w->Toolkit_ToolClick(u"Build"_s);
    EXPECT_EQ(w->textBox()->toPlainText(), u"{Shop.Forms.*}"_s);
    EXPECT_EQ(filter->Text(), u"{Shop.Forms.*}"_s);
    EXPECT_TRUE(filter->IsDirty());

    QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
    if (!kxlib::Searches::Global()) kxlib::Utility::CreateSingleton(Singleton::Searches);
    auto search = kxlib::Searches::Global()->AddSearch(u"Fruit"_s);
    ASSERT_TRUE(search);
    com::Variant value(u"{Stock.*.*}"_s);
    search->InvokeBuilder(u"ObjectFilter"_s, false, value);
    EXPECT_EQ(value.bstrVal(), u"{Shop.Forms.*}"_s);
    search->Unload(kxlib::kxUnloadSaveNo);
}

// The property builder: interfaces, their classes, and the value and array
// properties of the matching classes (a pattern allowed at every level).
TEST_F(FilterBuilderTest, PropertyListsOfferClassesAndValueOrArrayProperties)
{
    auto interfaces = kxlib::Utility::SingletonAs<kxlib::_InterfacesCollection>(Singleton::Interfaces);
    ASSERT_TRUE(interfaces);
    auto doc = interfaces->Add(u"Widgets"_s).as<kxlib::_InterfaceDocument>();
    ASSERT_TRUE(doc);
    doc->putGUID(com::GUID(kxifxfixture::kxifxLibId()).toString());
    auto classes = doc->Classes().as<kxlib::_ClassesCollection>();
    auto widget = classes->Add(u"Widget"_s);
    for (const QString& p : {u"Caption"_s, u"Children"_s, u"Font"_s, u"Line"_s})
        widget->Properties().as<kxlib::_PropertiesCollection>()->Add(p);
    classes->Add(u"Plain"_s)->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Size"_s);
    doc->Save();
    propertyFilters()->Add(u"Mine"_s)->Save();
    propertyFilters()->Add(u"Theirs"_s)->Save();

    struct Step {
        QString iface, cls;
        int level;
        QStringList listed;
    };
    const Step steps[] = {
        {u"Widgets"_s, u"*"_s, 1, {u"*"_s, u"Plain"_s, u"Widget"_s}},
        {u"Widgets"_s, u"*"_s, 2, {u"*"_s, u"Caption"_s, u"Line"_s, u"Size"_s}},  // no object or collection kinds
        {u"Wid*"_s, u"W*"_s, 2, {u"*"_s, u"Caption"_s, u"Line"_s}},
        {u"Nothing*"_s, u"*"_s, 1, {u"*"_s}},
    };
    drive = [&](kxlib::frmFilterBuilder* d) {
        EXPECT_EQ(d->windowTitle(), u"Property Filter Builder"_s);
        const QStringList first = items(d->levelBox(0));
        EXPECT_EQ(first.value(0), u"*"_s);
        EXPECT_TRUE(first.contains(u"Widgets"_s));
        EXPECT_EQ(first.size(), interfaces->Count() + 1);
        EXPECT_EQ(items(d->filterBox()), QStringList{u"Theirs"_s});
        for (const Step& s : steps) {
            SCOPED_TRACE((s.iface + u'/' + s.cls + u'/' + QString::number(s.level)).toStdString());
            if (d->levelBox(0)->currentText() != s.iface) d->levelBox(0)->setEditText(s.iface);
            if (d->levelBox(1)->currentText() != s.cls) d->levelBox(1)->setEditText(s.cls);
            asked.clear();
            dropDown(d->levelBox(s.level));
            EXPECT_EQ(items(d->levelBox(s.level)), s.listed);
            EXPECT_TRUE(messages().isEmpty()) << "the property builder asks nothing after listing";
        }
        d->levelBox(0)->setEditText(u"Widgets"_s);
        shotDropped(d, d->levelBox(1), u"property-filter-builder-classes"_s);
        d->levelBox(2)->setEditText(u"Caption"_s);
        click(d, u"cmdIncludeSpec"_s);
        EXPECT_EQ(d->textBox()->toPlainText(), u"{*.*.Caption} + {Widgets.*.Caption}"_s);
        // An unfinished term: told by the compile problem alone.
        d->textBox()->setPlainText(u"{Widgets.Widget"_s);
        alerts.clear();
        asked.clear();
        click(d, u"cmdVerify"_s);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(alerts.size(), 1);
        d->textBox()->setPlainText(u"{Widgets.*.Caption}"_s);
        click(d, u"cmdOK"_s);
        return d->result();
    };
    QString text = u"{*.*.Caption}"_s;
    EXPECT_TRUE(propertyBuilder(u"mine"_s, text));
    EXPECT_EQ(text, u"{Widgets.*.Caption}"_s);
}

}  // namespace
