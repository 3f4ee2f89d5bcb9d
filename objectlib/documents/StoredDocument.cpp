#include "StoredDocument.h"

#include "DocumentNotifications.h"
#include "UtilitySheet.h"
#include "Documents.h"
#include "../basics/ProductInfo.h"
#include "../basics/ValueText.h"
#include "StoredDocuments.h"
#include "Singletons.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"

#include "../Object.h"
#include "../sheet/SheetProperties.h"
#include "../problems/DocumentProblems.h"

#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib::Utility {

namespace {

// Puts a file back to idle after a failure, whatever that step raises.
void idle(zkcom::File* file)
{
    try {
        if (file && file->Mode() != zkcom::zkFileModeIdle) file->putMode(zkcom::zkFileModeIdle);
    } catch (...) {
    }
}

}  // namespace

StoredDocument::StoredDocument(StoredDocumentKind kind, StoredDocumentContent& content, IPropertySheet* sheet)
    : m_kind(std::move(kind)), m_content(content), m_sheet(sheet)
{
    m_objectType = ObjectTypeOf(m_kind.type);
}

StoredDocument::~StoredDocument() = default;

void StoredDocument::refreshSheet()
{
    if (auto sheet = PropertySheet()) sheet->Refresh(com::ComPtr<IPropertySheet>(m_sheet));
}

void StoredDocument::updateEditor()
{
    if (m_editor) m_editor->UpdateForm();
}

void StoredDocument::initializeNew(const QString& name)
{
    zkhandler::guard(m_kind.className, u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(name)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(name));
        m_file = MakeDocumentFile(m_objectType->GetPath(name));
        m_name = name;
        m_content.named(name);
        m_isHeaderLoaded = m_isHeaderDirty = m_isDataLoaded = m_isDataDirty = true;
        save();
        m_isNew = true;
    });
}

bool StoredDocument::initializeExisting(const QString& name)
{
    return zkhandler::guard(m_kind.className, u"InitializeExisting", [&] {
        m_file = MakeDocumentFile(m_objectType->GetPath(name));
        m_name = name;
        m_content.named(name);
        return load(true);
    });
}

bool StoredDocument::load(bool headerOnly)
{
    return zkhandler::guard(m_kind.className, u"Load", [&] {
        if (m_name.isEmpty()) return false;
        if (!m_file || m_isDataLoaded || (headerOnly && m_isHeaderLoaded)) return true;
        auto log = [&](auto problem) {
            bool retry = false;
            zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), QStringLiteral("kxlib"), m_kind.className,
                                  QStringLiteral("Load"), false, retry);
            return false;
        };
        if (!m_file->Exists()) {
            auto p = make<prbVerifyFileExists>();
            p->Initialize(m_file->Path(), m_kind.className);
            return log(p);
        }
        try {
            m_file->putMode(zkcom::zkFileModeRead);
            if (m_file->Type().compare(m_kind.className, Qt::CaseInsensitive) != 0) {
                auto p = make<prbVerifyFileType>();
                p->Initialize(m_file->Path(), m_kind.className);
                idle(m_file.get());
                return log(p);
            }
            if (!m_objectType->SupportsFileFormat(m_file->Format())) {
                auto p = make<prbVerifyFileFormat>();
                p->Initialize(m_file->Path(), m_file->Type(), m_file->Format());
                idle(m_file.get());
                return log(p);
            }
            const int32_t dataOffset = m_file->GetLong();
            if (m_isHeaderLoaded) {
                m_file->Seek(dataOffset);
            } else {
                if (m_file->Format() != QLatin1String("4.0"))
                    zkhandler::RaiseInvalidCaseSelector(com::Variant(m_file->Format()));
                m_content.readHeader(*m_file);
                m_isHeaderLoaded = true;
            }
            if (!m_isDataLoaded && !headerOnly) {
                m_content.readData(*m_file);
                m_isDataLoaded = true;
            }
            m_file->putMode(zkcom::zkFileModeIdle);
            return true;
        } catch (...) {
            idle(m_file.get());
            throw;
        }
    });
}

void StoredDocument::save()
{
    zkhandler::guard(m_kind.className, u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!isDirty()) return;
        if (m_file->Exists()) load(false);
        // Never write a header that disagrees with data that are not read.
        if (m_kind.saveNeedsData && !m_isDataLoaded) zkhandler::RaiseInvalidState();
        try {
            m_file->putType(m_objectType->Name());
            m_file->putFormat(m_objectType->FileFormat());
            m_file->putMode(zkcom::zkFileModeWrite);
            const int32_t start = m_file->Position();
            int32_t offset = 0;
            m_file->PutLong(offset);
            m_content.writeHeader(*m_file);
            offset = m_file->Position();
            m_content.writeData(*m_file);
            m_file->Seek(start);
            m_file->PutLong(offset);
            m_file->Commit();
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (...) {
            idle(m_file.get());
            throw;
        }
        m_isHeaderDirty = m_isDataDirty = false;
        NotifyDocumentChanged(m_kind.notification, m_name, m_name);
        refreshSheet();
    });
}

void StoredDocument::putIsDirty(bool value)
{
    zkhandler::guard(m_kind.className, u"IsDirty", [&] {
        m_isHeaderDirty = m_isDataDirty = value;
        refreshSheet();
        updateEditor();
    });
}

QString StoredDocument::path() const { return m_file ? m_file->Path() : QString(); }
bool StoredDocument::isUpdatable() const { return m_file ? m_file->IsUpdatable() : true; }
int32_t StoredDocument::size() const { return m_file ? m_file->Size() : 0; }
com::Date StoredDocument::creationTime() const { return m_file ? m_file->CreationTime() : com::Date{}; }
com::Date StoredDocument::modificationTime() const { return m_file ? m_file->LastWriteTime() : com::Date{}; }
int32_t StoredDocument::checksum() const { return m_file ? m_file->Checksum() : 0; }

QString StoredDocument::format()
{
    return zkhandler::guard(m_kind.className, u"Format", [&] {
        if (!m_file) return QString();
        return m_file->Exists() ? m_file->Format() : m_objectType->FileFormat();
    });
}

void StoredDocument::putName(const QString& value)
{
    zkhandler::guard(m_kind.className, u"Name", [&] {
        if (!m_file) {
            m_name = value;
            m_content.named(value);
            return;
        }
        if (value == m_name) return;
        if (!zkwin32::IsValidIdentifier(value)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(value));
        if (value.compare(m_name, Qt::CaseInsensitive) != 0 && m_content.nameInUse(value))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Name already in use."));
        const QString oldName = m_name;
        m_file->putName(value + u'.' + m_objectType->FileExtension());
        m_name = value;
        m_content.named(value);
        m_content.updateKey(oldName, value);
        NotifyDocumentChanged(m_kind.notification, oldName, value);
        refreshSheet();
        updateEditor();
    });
}

bool StoredDocument::unload(int32_t save)
{
    return zkhandler::guard(m_kind.className, u"Unload", [&] {
        // The editor's UnloadForm closes its window, whose close request
        // unloads the document again: that nested call agrees at once and
        // leaves the editor to the outer one, which drops it afterwards.
        if (m_unloadingEditor) return true;
        bool ok = true;
        if (auto sheet = PropertySheet()) ok = sheet->CommitChanges(com::ComPtr<IPropertySheet>(m_sheet));
        if (ok && m_editor) {
            {
                struct Running {
                    bool& flag;
                    ~Running() { flag = false; }
                } running{m_unloadingEditor};
                m_unloadingEditor = true;
                ok = m_editor->CommitChanges();
                if (ok) ok = m_editor->UnloadForm(save);
            }
            if (ok) m_editor.reset();
            refreshSheet();
        } else if (ok && save == kxUnloadSaveYes && isDirty()) {
            // Without an editor a Yes still saves what changed rather than
            // dropping it; a failed save refuses the unload.
            try {
                this->save();
            } catch (const com::Error&) {
                return false;
            }
        }
        if (ok) {
            m_isHeaderLoaded = m_isDataLoaded = false;
            m_content.unloaded();
        }
        return ok;
    });
}

void StoredDocument::interact(const std::function<std::unique_ptr<IDocumentEditor>()>& make,
                              const std::function<void(IDocumentEditor&)>& open)
{
    zkhandler::guard(m_kind.className, u"Interact", [&] {
        if (m_editor) {
            if (m_editor->IsMinimized()) m_editor->Restore();
            m_editor->SetFocus();
            return;
        }
        auto editor = make();
        if (!editor) zkhandler::RaiseInvalidState();
        m_editor = std::move(editor);
        open(*m_editor);
        refreshSheet();
    });
}

void StoredDocument::sheetFormat(const SheetRow& own, const std::function<void(_SheetProperty&)>& ownRow,
                                 QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(m_kind.className, u"Format", [&] {
        Title = m_kind.title + QStringLiteral(": ") + m_name;
        QString help;
        if (auto guide = SingletonInstance(Singleton::UserGuide).as<_UserGuide>()) help = guide->Path();
        const QString file = QStringLiteral(" ") + m_kind.noun + QStringLiteral(" file");
        const SheetRow rows[] = {
            {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("The name of the ") + m_kind.noun + u'.', 93},
            own,
            {QStringLiteral("Size"), QStringLiteral("Size"), QStringLiteral("The size (in bytes) of the") + file + u'.',
             108},
            {QStringLiteral("Format"), QStringLiteral("Format"),
             QStringLiteral("The version of ") + ProductInfo()->Name() + QStringLiteral(" that created the") + file + u'.',
             80},
            {QStringLiteral("Created"), QStringLiteral("Date Created"),
             QStringLiteral("The date and time at which the") + file + QStringLiteral(" was first saved."), 75},
            {QStringLiteral("Modified"), QStringLiteral("Date Modified"),
             QStringLiteral("The date and time at which the") + file + QStringLiteral(" was most recently saved."), 76},
            {QStringLiteral("Updatable"), QStringLiteral("Updatable"),
             QStringLiteral("Indicates whether the") + file +
                 QStringLiteral(" is modifiable by the current user at the current time."),
             90},
            {QStringLiteral("Checksum"), QStringLiteral("Checksum"),
             QStringLiteral("A number used to verify that two ") + m_kind.noun +
                 QStringLiteral(" files are identical.") +
                 QStringLiteral(" The checksum is generated by a series of arithmetic operations involving every "
                                "byte in the file.") +
                 QStringLiteral(" Two files having the same name and size are not identical unless they also have "
                                "the same checksum."),
             71},
        };
        for (const SheetRow& r : rows) {
            com::ComPtr<_SheetProperty> p = SheetProperties->Add(r.key);
            p->putCaption(r.caption);
            p->putDescription(r.description);
            p->putHelpFileName(help);
            p->putHelpContextID(r.topic);
            p->putLocked(true);
            if (r.key == own.key && ownRow) ownRow(*p);
        }
    });
}

void StoredDocument::sheetValue(const QString& PropertyName, Qt::CaseSensitivity cs, const QString& ownKey,
                                const std::function<com::Variant()>& ownValue, com::Variant& Value)
{
    zkhandler::guard(m_kind.className, u"GetValue", [&] {
        auto is = [&](const QString& row) { return PropertyName.compare(row, cs) == 0; };
        if (is(QStringLiteral("Name")))
            Value = com::Variant(m_name);
        else if (is(ownKey))
            Value = ownValue();
        else if (is(QStringLiteral("Format")))
            Value = com::Variant(format());
        else if (is(QStringLiteral("Size")))
            Value = com::Variant(Utility::FormatWholeNumber(size()));
        else if (is(QStringLiteral("Created")))
            Value = com::Variant(Utility::FormatGeneralDate(creationTime().value));
        else if (is(QStringLiteral("Modified")))
            Value = com::Variant(Utility::FormatGeneralDate(modificationTime().value));
        else if (is(QStringLiteral("Updatable")))
            Value = com::Variant(isUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
        else if (is(QStringLiteral("Checksum")))
            Value = com::Variant(QString::number(checksum()));
        else
            zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

}  // namespace kxlib::Utility
