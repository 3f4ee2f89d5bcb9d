/*
 * Runs the modal dialogs that compose filter texts and the singleton classes that open them. A
 * singleton's Interact puts one dialog on the stack; the shared base fills it, shows it and copies
 * the text out on OK, while the derived builder supplies the names for its lists and the compile
 * step through virtual functions. Control then comes from widget signals: edits in the level boxes
 * reset the boxes below, a drop-down fetches names, and the paste buttons and operators go through
 * Paste. m_filterText is the shared reference point, holding the given text until OK and the
 * accepted text afterwards, so it must be set before UpdateForm first runs.
 */
#include "FilterBuilders.h"

#include "FilterText.h"

#include "../../Object.h"
#include "../../TypeLibrary.h"
#include "../../basics/InterfaceContracts.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../documents/Singletons.h"
#include "../../errors/Utility.h"
#include "../../filters/ObjectFilter.h"
#include "../../filters/ObjectFilters.h"
#include "../../filters/PropertyFilter.h"
#include "../../filters/PropertyFilters.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../projects/Collection.h"
#include "../../projects/Collections.h"
#include "../../projects/Object.h"
#include "../../projects/Objects.h"
#include "../../projects/Project.h"
#include "../../projects/Projects.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <com/Like.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace kxlib {

using namespace Qt::StringLiterals;
using Utility::Singleton;

namespace {

constexpr int32_t kTopicObjectFilterBuilder = 29;
constexpr int32_t kTopicPropertyFilterBuilder = 35;

// Converts twips to the nearest whole pixel. With 15 twips to a pixel, 144 twips is 9.6 and
// becomes 10.
int px(double twips) { return int(std::lround(twips / ui::TwipsPerPixelX())); }
int py(double twips) { return int(std::lround(twips / ui::TwipsPerPixelY())); }
// Position and size are rounded separately, so a right or bottom edge can land a pixel away from
// the rounded sum of the twips.
QRect twips(double x, double y, double w, double h) { return {px(x), py(y), px(w), py(h)}; }

// Spaces, and only spaces, are blank.
QString trimSpaces(const QString& s)
{
    // Tabs and line breaks stop the trimming. For a string of nothing but spaces a runs up to b
    // and the result is empty.
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

bool isOperator(QChar c) { return c == u'+' || c == u'-'; }

// The names of the stored filters of a collection, in its order.
template <class Filters>
QStringList storedFilterNames(Singleton collection)
{
    QStringList out;
    // A missing collection counts as an empty one, and an item that comes back null is skipped, so
    // the list can be shorter than Count.
    auto filters = Utility::SingletonAs<Filters>(collection);
    const int32_t n = filters ? filters->Count() : 0;
    for (int32_t i = 0; i < n; ++i)
        if (auto f = filters->Item(com::Variant(i))) out << f->Name();
    return out;
}

// Whether the text compiles in a new unnamed filter (belonging to no
// collection); a syntax error is logged by the filter.
template <class Filter>
bool compiles(const QString& text)
{
    auto filter = make<Filter>();
    filter->putText(text);
    return filter->Compile();
}

void sortNames(QStringList& names)
{
    // Ignoring case puts "apple" before "Banana"; a plain comparison of character codes would put
    // the capital first. Names that compare equal keep the order they came in.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

}  // namespace

// ---- The drop-down box -----------------------------------------------------------

BuilderComboBox::BuilderComboBox(QWidget* parent) : QComboBox(parent)
{
    // The boxes take typed patterns as well as listed names, and NoInsert keeps a typed pattern
    // from being added to the list on Enter.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setMaxVisibleItems(8);
}

void BuilderComboBox::showPopup()
{
    // The callback must come before the base call, so that the names it adds are already in the
    // list when the popup opens. Boxes without a callback just open.
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
}

// ---- The dialog ------------------------------------------------------------------

frmFilterBuilder::frmFilterBuilder(const Texts& texts)
    : WorkspaceDialog(texts.formName, texts.caption, texts.topic), m_texts(texts)
{
    // build runs while the derived part does not exist yet, so it must not call firstNames,
    // filterNames or the other pure virtual functions. The lists that need them are filled in
    // Interact.
    build();
}

frmFilterBuilder::~frmFilterBuilder() = default;

void frmFilterBuilder::build()
{
    setInertKeys(true);
    Frame* panel = mainFrame();
    panel->resize(px(5952), py(4296));

    m_text = new QPlainTextEdit(panel);
    m_text->setObjectName(m_texts.textBoxName);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    m_text->setFont(font);
    m_text->setGeometry(twips(144, 144, 5664, 1524));
    connect(m_text, &QPlainTextEdit::textChanged, this,
            [this] { handle(m_texts.textBoxName + u"_Change"_s, [this] { UpdateForm(); }); });

    m_specFrame = new Frame(panel);
    m_specFrame->setObjectName(u"Frame1"_s);
    m_specFrame->setCaption(m_texts.specFrame);
    m_specFrame->setGeometry(twips(144, 1764, 5664, 1452));
    // The ampersand makes the first letter of the level name the label's shortcut key, which the
    // buddy set below turns into focus on the box.
    const QString captions[3] = {u"&"_s + m_texts.names[0] + u" name is like:"_s,
                                 u"&"_s + m_texts.names[1] + u" name is like:"_s,
                                 u"&"_s + m_texts.names[2] + u" name is like:"_s};
    for (int level = 0; level < 3; ++level) {
        m_labels[level] = new QLabel(captions[level], m_specFrame);
        m_labels[level]->setObjectName(u"lbl"_s + m_texts.names[level]);
        // Rows lie 360 twips apart, which puts the boxes at 300, 660 and 1020; each label sits 30
        // twips lower than its box.
        m_labels[level]->setGeometry(twips(96, 330 + 360 * level, 2100, 300));
        m_levels[level] = new BuilderComboBox(m_specFrame);
        m_levels[level]->setObjectName(u"cbo"_s + m_texts.names[level]);
        m_levels[level]->setGeometry(twips(2220, 300 + 360 * level, 2580, 312));
        m_labels[level]->setBuddy(m_levels[level]);
        // level is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(m_levels[level], &QComboBox::editTextChanged, this, [this, level] { levelChanged(level); });
    }
    // Level 0 gets no callback: its list is filled once in Interact and depends on no other box.
    m_levels[1]->onDropDown = [this] { dropDown(1); };
    m_levels[2]->onDropDown = [this] { dropDown(2); };
    m_includeSpec = new CommandButton(m_specFrame);
    m_includeSpec->setObjectName(u"cmdIncludeSpec"_s);
    m_includeSpec->setCaption(u"&Paste"_s);
    m_includeSpec->setGeometry(twips(4860, 660, 780, 300));
    connect(m_includeSpec, &CommandButton::Click, this, [this] {
        handle(u"cmdIncludeSpec_Click"_s, [this] {
            // Joins the three box texts into one term: Sales, Tables and * give {Sales.Tables.*}.
            // Paste then adds the spacing and any joining operator.
            Paste(u"{"_s + m_levels[0]->currentText() + u"."_s + m_levels[1]->currentText() + u"."_s +
                  m_levels[2]->currentText() + u"}"_s);
        });
    });

    auto* nested = new Frame(panel);
    nested->setObjectName(u"Frame2"_s);
    nested->setCaption(u"Nested Filter"_s);
    nested->setGeometry(twips(144, 3360, 4368, 732));
    auto* nameLabel = new QLabel(u"&Name:"_s, nested);
    nameLabel->setObjectName(u"Label1"_s);
    nameLabel->setGeometry(twips(144, 330, 576, 300));
    m_filters = new BuilderComboBox(nested);
    m_filters->setObjectName(m_texts.filterBoxName);
    m_filters->setGeometry(twips(720, 300, 2532, 312));
    // The label takes its font's width where the design's is too narrow;
    // the box beside it then starts further right and keeps its right edge.
    if (const int wanted = nameLabel->sizeHint().width(); wanted > nameLabel->width()) {
        nameLabel->resize(wanted, nameLabel->height());
        const int right = m_filters->geometry().right();
        // QRect::right() is x + width - 1, hence the two additions of 1. At 15 twips to a pixel
        // the box starts at 48 with right edge 216; a label needing 50 pixels from x 10 ends at
        // 59, so the box moves to 59 + 1 + 3 = 63 and becomes 154 wide.
        const int left = std::max(m_filters->x(), nameLabel->geometry().right() + 1 + px(48));
        m_filters->setGeometry(left, m_filters->y(), right - left + 1, m_filters->height());
    }
    nameLabel->setBuddy(m_filters);
    connect(m_filters, &QComboBox::editTextChanged, this,
            [this] { handle(m_texts.filterBoxName + u"_Change"_s, [this] { UpdateForm(); }); });
    m_filterPaste = new CommandButton(nested);
    m_filterPaste->setObjectName(u"cmdFilter"_s);
    m_filterPaste->setCaption(u"P&aste"_s);
    m_filterPaste->setGeometry(twips(3384, 300, 840, 300));
    connect(m_filterPaste, &CommandButton::Click, this,
            [this] { handle(u"cmdFilter_Click"_s, [this] { Paste(m_filters->currentText()); }); });

    auto* operators = new Frame(panel);
    operators->setObjectName(u"Frame3"_s);
    operators->setCaption(u"Operator"_s);
    operators->setGeometry(twips(4680, 3360, 1128, 732));
    const struct {
        const char16_t* name;
        const char16_t* text;
        int x;
    } ops[] = {{u"cmdPlus", u"+", 120}, {u"cmdMinus", u"-", 588}};
    for (const auto& op : ops) {
        auto* b = new CommandButton(operators);
        b->setObjectName(QString::fromUtf16(op.name));
        b->setCaption(QString::fromUtf16(op.text));
        b->setGeometry(twips(op.x, 300, 420, 300));
        // Copied into a QString that the handler owns, since the ops array is local to build.
        const QString text = QString::fromUtf16(op.text);
        connect(b, &CommandButton::Click, this,
                [this, b, text] { handle(b->objectName() + u"_Click"_s, [this, text] { Paste(text); }); });
    }

    addLeftButton(u"cmdClear"_s, u"Cl&ear"_s, QString(), [this] {
        m_text->setPlainText(QString());
        UpdateForm();
    });
    addLeftButton(u"cmdVerify"_s, u"&Verify"_s, QString(), [this] {
        // Only success is reported here. Verifying changes neither the text nor the state of OK,
        // and OK does not require a verified text.
        if (compile(FilterText::ToDocument(m_text->toPlainText())))
            Utility::MessageBox(u"Verification completed. No syntax errors were found."_s,
                                ui::vbOKOnly | ui::vbInformation);
    });
    m_ok = addButton(u"cmdOK"_s, u"OK"_s, u"Continue"_s, [this] {
        // Checked again here so that a click handler reached while the button is disabled cannot
        // accept an unchanged text.
        if (!m_ok->isEnabled()) return;
        // The text is stored and the flag set before done ends the modal loop, because Interact
        // reads both as soon as showModally returns.
        m_filterText = FilterText::ToDocument(m_text->toPlainText());
        m_accepted = true;
        done(QDialog::Accepted);
    });
    addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { done(QDialog::Rejected); });
}

void frmFilterBuilder::collect(QStringList& out, QSet<QString>& seen, const QString& name)
{
    // The case-folded form serves only as the key, while out receives the spelling as given:
    // Orders followed by ORDERS leaves just Orders. The same seen set must accompany out through
    // the whole listing.
    const QString key = name.toCaseFolded();
    if (seen.contains(key)) return;
    seen.insert(key);
    out << name;
}

bool frmFilterBuilder::Interact(const QString& filterName, QString& filterText)
{
    return zkhandler::guard(m_texts.formName, u"Interact", [&] {
        // The given text becomes the value that UpdateForm compares against, so it is stored
        // before anything below can trigger that method.
        m_filterText = filterText;
        {
            // Blocked so that loading the editor does not run the change handler while the other
            // boxes are still unfilled.
            const QSignalBlocker quiet(m_text);
            m_text->setPlainText(FilterText::ToBox(filterText));
            // With the caret at the end, a first paste extends the existing filter instead of
            // going in front of it.
            m_text->moveCursor(QTextCursor::End);
        }
        // Filling the level boxes emits editTextChanged; while this flag is set levelChanged
        // ignores it.
        m_filling = true;
        // Clears the flag even when firstNames or filterNames throws; otherwise levelChanged would
        // stay switched off for this dialog.
        struct Filling {
            bool& flag;
            ~Filling() { flag = false; }
        } filling{m_filling};
        m_levels[0]->clear();
        m_levels[0]->addItem(u"*"_s);
        m_levels[0]->addItems(firstNames());
        for (BuilderComboBox* box : m_levels) box->setEditText(u"*"_s);
        // Clearing an editable box also empties its edit text, so the "*" has to be written again
        // afterwards.
        m_levels[1]->clear();
        m_levels[2]->clear();
        for (BuilderComboBox* box : {m_levels[1], m_levels[2]}) box->setEditText(u"*"_s);
        m_secondListed = m_thirdListed = false;
        m_filters->clear();
        for (const QString& name : filterNames())
            if (name.compare(filterName, Qt::CaseInsensitive) != 0) m_filters->addItem(name);
        // Adding the first item to an empty box makes it current and shows its name; this blanks
        // the text again, which leaves the nested Paste button disabled at opening.
        m_filters->setEditText(QString());
        // The guard object above lives until Interact returns, which is after the dialog has
        // closed. The flag must drop here, or the user's edits would not reset the lower boxes.
        m_filling = false;
        UpdateForm();
        // Reset before showing, so that Cancel or closing the window answers False even if this
        // dialog object was accepted earlier.
        m_accepted = false;
        showModally();
        // The caller's string is written only here; on Cancel or an error it is left as it was.
        if (m_accepted) filterText = m_filterText;
        return m_accepted;
    });
}

void frmFilterBuilder::levelChanged(int level)
{
    if (m_filling) return;
    const QString handler = u"cbo"_s + m_texts.names[level] + u"_Change"_s;
    handle(handler, [&] {
        // A box higher up sets the boxes below it to "*" and lists them
        // afresh at their next drop-down.
        if (level == 0) {
            // Setting the second box to "*" normally fires this handler again for level 1, which
            // resets the third. No signal comes if the second box already holds "*", so the third
            // is reset here explicitly. A change at level 2 has nothing below it to reset.
            m_secondListed = m_thirdListed = false;
            m_levels[1]->setEditText(u"*"_s);
            m_levels[2]->setEditText(u"*"_s);
        } else if (level == 1) {
            m_thirdListed = false;
            m_levels[2]->setEditText(u"*"_s);
        }
    });
}

void frmFilterBuilder::dropDown(int level)
{
    const QString handler = u"cbo"_s + m_texts.names[level] + u"_DropDown"_s;
    // The context is created outside the inner block so that it outlives the listing and its
    // problem count can still be read afterwards.
    auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), m_texts.formName, handler, true, true);
    {
        // The block ends the hourglass and the alert suppression before the question below is
        // shown.
        kxshared::MousePtr pointer(ui::vbHourglass);
        auto quiet = zkhandler::SuppressAlerts();
        zkhandler::guard(m_texts.formName, handler, [&] { requery(level); });
    }
    // The log is offered only after the third list, by a builder that asks for it, and when at
    // least one problem was counted.
    if (level != 2 || !offersLogAfterThird() || !context || context->ProblemCount() == 0) return;
    zkhandler::guard(m_texts.formName, handler, [&] {
        if (Utility::MessageBox(u"One or more problems were encountered while attempting to list the objects."
                                u"\r\n\r\nWould you like to review the problem log?"_s,
                                ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) == ui::vbYes)
            Utility::ProblemLog()->Interact();
    });
}

void frmFilterBuilder::requery(int level)
{
    const char16_t* procedure = level == 1 ? u"RequeryCollections" : u"RequeryObjects";
    zkhandler::guard(m_texts.formName, procedure, [&] {
        // A reference, so that setting listed at the end marks the right level's member.
        bool& listed = level == 1 ? m_secondListed : m_thirdListed;
        if (listed) return;
        kxshared::MousePtr pointer(ui::vbHourglass);
        BuilderComboBox* box = m_levels[level];
        // The user may have typed a pattern before opening the list; clearing and adding items
        // would overwrite it, so it is put back after each step.
        const QString kept = box->currentText();
        {
            // Without the blocker, refilling the second box would reach levelChanged and reset the
            // third box to "*", though the user changed nothing.
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItem(u"*"_s);
            box->setEditText(kept);
        }
        // The names are fetched after the old list is gone and "*" is in place, so an exception
        // here leaves a usable box with its text intact.
        QStringList names = level == 1 ? secondNames(m_levels[0]->currentText())
                                       : thirdNames(m_levels[0]->currentText(), m_levels[1]->currentText());
        sortNames(names);
        {
            const QSignalBlocker quiet(box);
            box->addItems(names);
            box->setEditText(kept);
        }
        // Set last: a listing that throws skips this line and is tried again at the next
        // drop-down. An empty result still counts as listed.
        listed = true;
    });
}

void frmFilterBuilder::Paste(const QString& text)
{
    zkhandler::guard(m_texts.formName, u"Paste", [&] {
        const bool operatorCase = text == u"+" || text == u"-";
        const QTextCursor cursor = m_text->textCursor();
        const QString all = m_text->toPlainText();
        // Text selected in the editor belongs to neither head nor tail, so the pasted piece
        // replaces it.
        QString head = all.left(cursor.selectionStart());
        QString tail = all.mid(cursor.selectionEnd());
        // Nothing is joined to a blank head, so a first term gets no leading operator. The test
        // also ensures that back() below has a character to read.
        if (!trimSpaces(head).isEmpty()) {
            if (!head.endsWith(u' ')) head += u' ';
            // Two terms need an operator between them, and "+" is supplied if none is there.
            // Pasting Recent after {A.*.*} gives {A.*.*} + Recent, while after "X -" it gives X -
            // Recent. A pasted operator gets the space only.
            if (!operatorCase && !isOperator(trimSpaces(head).back())) head += u"+ "_s;
        }
        if (!trimSpaces(tail).isEmpty()) {
            if (!tail.startsWith(u' ')) tail.prepend(u' ');
            // The tail already begins with a space here, so " +" in front of " B" reads " + B". A
            // tail that starts with its own operator is left alone.
            if (!operatorCase && !isOperator(trimSpaces(tail).front())) tail.prepend(u" +"_s);
        }
        m_text->setPlainText(head + text + tail);
        // setPlainText moves the caret to the start, so it is set again right behind the pasted
        // piece: a head of 10 characters and Recent give position 16. The next paste then
        // continues from there.
        QTextCursor caret = m_text->textCursor();
        caret.setPosition(int(head.size() + text.size()));
        m_text->setTextCursor(caret);
        // Returns the focus from the clicked button to the editor, so that typing can go on at the
        // caret.
        m_text->setFocus();
        UpdateForm();
    });
}

void frmFilterBuilder::UpdateForm()
{
    zkhandler::guard(m_texts.formName, u"UpdateForm", [&] {
        m_filterPaste->setEnabledFlag(!m_filters->currentText().isEmpty());
        m_ok->setEnabledFlag(FilterText::ToDocument(m_text->toPlainText()) != m_filterText);
    });
}

// ---- The object filter builder ----------------------------------------------------

frmObjectFilterBuilder::frmObjectFilterBuilder()
    : frmFilterBuilder({u"frmObjectFilterBuilder"_s,
                        u"Object Filter Builder"_s,
                        kTopicObjectFilterBuilder,
                        u"txtObjectFilter"_s,
                        u"Object Specification"_s,
                        {u"Project"_s, u"Collection"_s, u"Object"_s},
                        u"cboObjectFilter"_s})
{
}

QStringList frmObjectFilterBuilder::firstNames()
{
    QStringList out;
    com::ComPtr<Projects> projects = WorkspaceProjects();
    const int32_t n = projects ? projects->Count() : 0;
    // These names are neither sorted nor checked for duplicates, unlike those of the two lower
    // levels.
    for (int32_t i = 0; i < n; ++i)
        if (com::ComPtr<Project> p = projects->Item(com::Variant(i))) out << p->Name();
    return out;
}

QStringList frmObjectFilterBuilder::secondNames(const QString& first)
{
    const com::text::LikePattern projectPattern(first);
    QStringList out;
    QSet<QString> seen;
    com::ComPtr<Projects> projects = WorkspaceProjects();
    const int32_t n = projects ? projects->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        com::ComPtr<Project> p = projects->Item(com::Variant(i));
        // The first box's text is used as a pattern: S* takes in both Sales and Stock, and a
        // collection name found in both is listed once.
        if (!p || !projectPattern.matches(p->Name())) continue;
        com::ComPtr<Collections> collections = p->GetCollections();
        const int32_t m = collections ? collections->Count() : 0;
        for (int32_t j = 0; j < m; ++j) {
            com::ComPtr<Collection> c = collections->Item(com::Variant(j));
            if (c && !c->Name().isEmpty()) collect(out, seen, c->Name());
        }
    }
    return out;
}

QStringList frmObjectFilterBuilder::thirdNames(const QString& first, const QString& second)
{
    QStringList out;
    // Listing objects starts the project's driver: only for a project named
    // plainly, never for a pattern.
    if (!zkwin32::IsValidIdentifier(first)) return out;
    const com::text::LikePattern projectPattern(first), collectionPattern(second);
    // One set serves all matching collections, so an object name that occurs in several of them
    // appears once.
    QSet<QString> seen;
    com::ComPtr<Projects> projects = WorkspaceProjects();
    const int32_t n = projects ? projects->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        com::ComPtr<Project> p = projects->Item(com::Variant(i));
        if (!p || !projectPattern.matches(p->Name())) continue;
        com::ComPtr<Collections> collections = p->GetCollections();
        const int32_t m = collections ? collections->Count() : 0;
        for (int32_t j = 0; j < m; ++j) {
            com::ComPtr<Collection> c = collections->Item(com::Variant(j));
            // The second box may still hold a pattern; just the matching collections have their
            // objects fetched.
            if (!c || !collectionPattern.matches(c->Name())) continue;
            com::ComPtr<Objects> objects = c->GetObjects();
            const int32_t k = objects ? objects->Count() : 0;
            for (int32_t o = 0; o < k; ++o) {
                com::ComPtr<kxlib::Object> object = objects->ItemAt(o);
                if (object && !object->Name().isEmpty()) collect(out, seen, object->Name());
            }
        }
    }
    return out;
}

QStringList frmObjectFilterBuilder::filterNames()
{
    return storedFilterNames<_ObjectFilters>(Singleton::ObjectFilters);
}

bool frmObjectFilterBuilder::compile(const QString& text)
{
    return compiles<ObjectFilter>(text);
}

// ---- The property filter builder --------------------------------------------------

frmPropertyFilterBuilder::frmPropertyFilterBuilder()
    : frmFilterBuilder({u"frmPropertyFilterBuilder"_s,
                        u"Property Filter Builder"_s,
                        kTopicPropertyFilterBuilder,
                        u"txtPropertyFilter"_s,
                        u"Property Specification"_s,
                        {u"Interface"_s, u"Class"_s, u"Property"_s},
                        u"cboPropertyFilter"_s})
{
}

QStringList frmPropertyFilterBuilder::firstNames()
{
    QStringList out;
    auto interfaces = Utility::SingletonAs<_Interfaces>(Singleton::Interfaces);
    const int32_t n = interfaces ? interfaces->Count() : 0;
    for (int32_t i = 0; i < n; ++i)
        if (auto item = interfaces->Item(com::Variant(i))) out << item->Name();
    return out;
}

QStringList frmPropertyFilterBuilder::secondNames(const QString& first)
{
    // The pattern is tested against each interface, and a class name shared by several matching
    // interfaces is collected once.
    const com::text::LikePattern interfacePattern(first);
    QStringList out;
    QSet<QString> seen;
    auto interfaces = Utility::SingletonAs<_Interfaces>(Singleton::Interfaces);
    const int32_t n = interfaces ? interfaces->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        auto item = interfaces->Item(com::Variant(i));
        if (!item || !interfacePattern.matches(item->Name())) continue;
        auto classes = item->Classes();
        const int32_t m = classes ? classes->Count() : 0;
        for (int32_t j = 0; j < m; ++j)
            if (auto c = classes->Item(com::Variant(j))) collect(out, seen, c->Name());
    }
    return out;
}

QStringList frmPropertyFilterBuilder::thirdNames(const QString& first, const QString& second)
{
    auto quiet = zkhandler::SuppressAlerts();
    // Both boxes may hold patterns here, unlike in the object builder: with "*" in each, the
    // properties of every class of every interface are walked.
    const com::text::LikePattern interfacePattern(first), classPattern(second);
    QStringList out;
    QSet<QString> seen;
    auto interfaces = Utility::SingletonAs<_Interfaces>(Singleton::Interfaces);
    const int32_t n = interfaces ? interfaces->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        auto item = interfaces->Item(com::Variant(i));
        if (!item || !interfacePattern.matches(item->Name())) continue;
        auto classes = item->Classes();
        const int32_t m = classes ? classes->Count() : 0;
        for (int32_t j = 0; j < m; ++j) {
            auto c = classes->Item(com::Variant(j));
            if (!c || !classPattern.matches(c->Name())) continue;
            auto properties = c->Properties();
            const int32_t k = properties ? properties->Count() : 0;
            for (int32_t p = 0; p < k; ++p) {
                auto property = properties->Item(com::Variant(p));
                if (!property) continue;
                // The kind is tested before the name is collected, so a name that is an object
                // property in one class is still listed if another class has it as a value or an
                // array.
                const int32_t kind = property->Kind();
                // Object, object array and collection properties hold no
                // value a search compares.
                if (kind == kxPropertyKindValue || kind == kxPropertyKindArray) collect(out, seen, property->Name());
            }
        }
    }
    return out;
}

QStringList frmPropertyFilterBuilder::filterNames()
{
    return storedFilterNames<_PropertyFilters>(Singleton::PropertyFilters);
}

bool frmPropertyFilterBuilder::compile(const QString& text)
{
    return compiles<PropertyFilter>(text);
}

// ---- The singletons ----------------------------------------------------------------

const com::CLSID& ObjectFilterBuilder::classId()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid.
    static const com::CLSID id = com::GUID::fromString(u"{7A3E51C8-2D94-4F6B-9E07-C4B18D2F6A31}"_s);
    return id;
}

const com::InterfaceDescription& ObjectFilterBuilder::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_ObjectFilterBuilder>(u"_ObjectFilterBuilder"_s)
            .library(&typeLibrary)
            .method(u"Interact"_s, 1, &_ObjectFilterBuilder::Interact, {"ObjectFilterName", "ObjectFilterText"});
    return table;
}

namespace {

// A dialog per call, shown modally.
template <class Dialog>
bool interactWith(QStringView className, const QString& filterName, QString& text)
{
    return zkhandler::guard(className, u"Interact", [&] {
        // The dialog lives on the stack and is destroyed before the guard returns, so no pattern
        // or list carries over to the next call.
        Dialog dialog;
        return dialog.Interact(filterName, text);
    });
}

}  // namespace

bool ObjectFilterBuilder::Interact(const QString& filterName, QString& text)
{
    return interactWith<frmObjectFilterBuilder>(u"ObjectFilterBuilder", filterName, text);
}

const com::CLSID& PropertyFilterBuilder::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{B59C0E27-6A13-4D8F-8C52-1E7D94A3F0B6}"_s);
    return id;
}

const com::InterfaceDescription& PropertyFilterBuilder::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_PropertyFilterBuilder>(u"_PropertyFilterBuilder"_s)
            .library(&typeLibrary)
            .method(u"Interact"_s, 1, &_PropertyFilterBuilder::Interact, {"PropertyFilterName", "PropertyFilterText"});
    return table;
}

bool PropertyFilterBuilder::Interact(const QString& filterName, QString& text)
{
    // The singleton has no fields of its own: the texts pass straight through to a new dialog,
    // which writes to the caller's string only on OK.
    return interactWith<frmPropertyFilterBuilder>(u"PropertyFilterBuilder", filterName, text);
}

KXLIB_CLASS(ObjectFilterBuilder, kNotCreatable)
KXLIB_CLASS(PropertyFilterBuilder, kNotCreatable)

}  // namespace kxlib
