// The values of references: typed values and new values, their display
// texts and match masks, setting a new value, and the status texts.

#include "References.h"

#include "../basics/InterfaceContracts.h"
#include "../errors/Utility.h"

#include <com/Format.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";

bool isIntegerType(com::VARTYPE type)
{
    switch (type) {
    case com::VT_I2: case com::VT_UI2: case com::VT_I4: case com::VT_UI4: case com::VT_INT:
    case com::VT_UINT: case com::VT_USERDEFINED: case com::VT_UI1:
        return true;
    default:
        return false;
    }
}

// The text part of marked text (the first half) and its mask (the rest).
QString textPart(const QString& marked) { return marked.left(marked.size() / 2); }
QString maskPart(const QString& marked) { return marked.mid(marked.size() / 2); }

}  // namespace

com::Variant References::GetValue(int32_t record)
{
    return zkhandler::guard(kClass, u"GetValue", [&] {
        const ReferenceRecord& r = m_list.records.at(static_cast<size_t>(record));
        return m_list.TypedValue(r.Value, r.type());
    });
}

com::Variant References::GetNewValue(int32_t record)
{
    return zkhandler::guard(kClass, u"GetNewValue", [&] {
        const ReferenceRecord& r = m_list.records.at(static_cast<size_t>(record));
        if (!r.hasNewValue()) return com::Variant::null();
        if (!isIntegerType(r.type()) && r.type() != com::VT_BOOL && r.type() != com::VT_R4 &&
            r.type() != com::VT_R8 && r.type() != com::VT_DATE && r.type() != com::VT_BSTR)
            zkhandler::RaiseInvalidCaseSelector(com::Variant(int(r.type())));
        return m_list.TypedValue(r.NewValue, r.type());
    });
}

// Builds the display text and mask of a record's value or new value and
// keeps them in the record.
void References::loadValueText(int32_t record, bool isNewValue)
{
    zkhandler::guard(kClass, u"LoadValueText", [&] {
        ReferenceRecord& r = m_list.records.at(static_cast<size_t>(record));
        const int32_t v = isNewValue ? r.NewValue : r.Value;
        QString text, mask;
        const com::VARTYPE type = r.type();
        if (!(isNewValue && v == 0 && !r.hasNewValue())) {
            if (isIntegerType(type)) {
                com::ComPtr<_Property> property = GetProperty(record);
                text = property ? property->VariantToString(m_list.TypedValue(v, type)) : QString::number(v);
            } else if (type == com::VT_R4 || type == com::VT_R8) {
                text = com::format(m_list.TypedValue(v, type), QStringLiteral("General Number"));
            } else if (type == com::VT_DATE) {
                text = com::format(m_list.TypedValue(v, type), QStringLiteral("General Date"));
            } else if (type == com::VT_BSTR) {
                if (v) {
                    const QString marked = m_list.strings->Item(v);
                    text = textPart(marked);
                    mask = maskPart(marked);
                }
            } else if (type == com::VT_BOOL) {
                text = v ? QStringLiteral("Yes") : QStringLiteral("No");
            } else {
                zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
            }
        }
        // Both ids are taken before either is stored, so a failure keeps
        // the record as it was.
        const int32_t textId = m_list.strings->AddReference(text);
        int32_t maskId = 0;
        try {
            maskId = m_list.strings->AddReference(mask);
        } catch (...) {
            m_list.strings->RemoveReference(textId);
            throw;
        }
        int32_t& storedText = isNewValue ? r.NewValueText : r.ValueText;
        int32_t& storedMask = isNewValue ? r.NewValueMask : r.ValueMask;
        m_list.Release(storedText);
        m_list.Release(storedMask);
        storedText = textId;
        storedMask = maskId;
    });
}

com::Variant References::GetValueRaw(int32_t Index, com::Variant& Value)
{
    return zkhandler::guard(kClass, u"GetValueRaw", [&] {
        Value = GetValue(recordAt(Index));
        return com::Variant();
    });
}

void References::GetValueFormatted(int32_t Index, QString& Text, QString& Mask)
{
    zkhandler::guard(kClass, u"GetValueFormatted", [&] {
        const int32_t record = recordAt(Index);
        if (!m_list.records[static_cast<size_t>(record)].ValueText) loadValueText(record, false);
        const ReferenceRecord& r = m_list.records[static_cast<size_t>(record)];
        Text = m_list.strings->Item(r.ValueText);
        Mask = m_list.strings->Item(r.ValueMask);
    });
}

int32_t References::VarType(int32_t Index)
{
    return zkhandler::guard(kClass, u"VarType", [&] { return static_cast<int32_t>(at(Index).type()); });
}

com::Variant References::Value(int32_t Index)
{
    return zkhandler::guard(kClass, u"Value", [&] {
        com::Variant v = GetValue(recordAt(Index));
        return v.vt() == com::VT_BSTR ? com::Variant(textPart(v.bstrVal())) : v;
    });
}

com::Variant References::NewValue(int32_t Index)
{
    return zkhandler::guard(kClass, u"NewValue", [&] {
        com::Variant v = GetNewValue(recordAt(Index));
        return v.vt() == com::VT_BSTR ? com::Variant(textPart(v.bstrVal())) : v;
    });
}

void References::putNewValue(int32_t Index, const com::Variant& value)
{
    zkhandler::guard(kClass, u"NewValue", [&] {
        const com::Variant& v = value.deref();
        if (v.vt() == com::VT_BSTR)
            SetNewValueRaw(Index, com::Variant(v.bstrVal() + QString(v.bstrVal().size(), u' ')));
        else
            SetNewValueRaw(Index, v);
    });
}

void References::GetNewValueRaw(int32_t Index, com::Variant& NewValue)
{
    zkhandler::guard(kClass, u"GetNewValueRaw", [&] { NewValue = GetNewValue(recordAt(Index)); });
}

void References::GetNewValueFormatted(int32_t Index, QString& Text, QString& Mask, bool& SetToNothing)
{
    zkhandler::guard(kClass, u"GetNewValueFormatted", [&] {
        const int32_t record = recordAt(Index);
        if (!m_list.records[static_cast<size_t>(record)].NewValueText) loadValueText(record, true);
        const ReferenceRecord& r = m_list.records[static_cast<size_t>(record)];
        Text = m_list.strings->Item(r.NewValueText);
        Mask = m_list.strings->Item(r.NewValueMask);
        SetToNothing = Text.isEmpty() && r.type() == com::VT_BSTR && r.status() == kxReferenceStatusPending;
    });
}

QString References::ErrorText(int32_t Index)
{
    return zkhandler::guard(kClass, u"ErrorText", [&] {
        const ReferenceRecord& r = at(Index);
        return r.ErrorText ? m_list.strings->Item(r.ErrorText) : QString();
    });
}

ReferenceStatusConstants References::Status(int32_t Index)
{
    return zkhandler::guard(kClass, u"Status", [&] { return at(Index).status(); });
}

QString References::StatusText(int32_t Index)
{
    return zkhandler::guard(kClass, u"StatusText", [&] {
        const ReferenceRecord& r = at(Index);
        if (r.isExcluded()) return QStringLiteral("Excluded");
        QString message;
        if (r.ErrorText) {
            message = m_list.strings->Item(r.ErrorText);
            if (!Utility::DiagnosticMode()) message = zkhandler::StripProgramContext(message);
        }
        switch (r.status()) {
        case kxReferenceStatusReadonly:
            return QStringLiteral("Read-only");
        case kxReferenceStatusUnmodified:
            return QStringLiteral("Unmodified");
        case kxReferenceStatusPending:
            return r.ErrorText ? QStringLiteral("Pending, can't save: ") + message : QStringLiteral("Pending");
        default:
            return r.ErrorText ? QStringLiteral("Completed, can't undo: ") + message : QStringLiteral("Completed");
        }
    });
}

void References::SetNewValueRaw(int32_t position, const com::Variant& NewValue)
{
    zkhandler::guard(kClass, u"SetNewValueRaw", [&] {
        const int32_t record = recordAt(position);
        ReferenceRecord& r = m_list.records[static_cast<size_t>(record)];
        const com::Variant& v = NewValue.deref();
        const ReferenceStatusConstants target = v.isNull() ? kxReferenceStatusUnmodified : kxReferenceStatusPending;
        const com::VARTYPE type = r.type();
        int32_t held = 0;
        if (target == kxReferenceStatusPending) {
            if (isIntegerType(type) || type == com::VT_BOOL)
                held = type == com::VT_BOOL ? (com::vb::CBool(v) ? -1 : 0) : com::vb::CLng(v);
            else if (type == com::VT_R4 || type == com::VT_R8 || type == com::VT_DATE)
                held = m_list.strings->AddReference(ExactText(v.converted(type)));
            else if (type == com::VT_BSTR)
                held = m_list.strings->AddReference(com::vb::CStr(v));
            else
                zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
        }
        const ReferenceStatusConstants current = r.status();
        if (current != kxReferenceStatusUnmodified && current != kxReferenceStatusPending) {
            m_list.ReleaseValue(held, type);
            zkhandler::RaiseInvalidState();
        }
        m_list.Release(r.NewValueText);
        m_list.Release(r.NewValueMask);
        r.NewValueText = r.NewValueMask = 0;
        if (r.NewValue) {
            m_list.ReleaseValue(r.NewValue, type);
            r.NewValue = 0;
        }
        if (r.ErrorText) {
            m_list.Release(r.ErrorText);
            r.ErrorText = 0;
            --m_list.errorCount;
        }
        if (target != current) {
            r.Flags = static_cast<uint16_t>((r.Flags & ~ReferenceRecord::kStatusMask) | target);
            --m_list.statusCounts[current];
            ++m_list.statusCounts[target];
        }
        if (target == kxReferenceStatusPending) r.NewValue = held;
        notifyReferenceChanged();
    });
}

bool References::ApplyJournal(const std::vector<std::pair<int32_t, ReferenceStatusConstants>>& outcomes)
{
    return zkhandler::guard(kClass, u"ApplyJournal", [&] {
        bool changed = false;
        for (const auto& [number, status] : outcomes) {
            if (number < 0 || number >= static_cast<int32_t>(m_list.records.size())) continue;
            ReferenceRecord& r = m_list.records[static_cast<size_t>(number)];
            const ReferenceStatusConstants was = r.status();
            if (was == status || (was != kxReferenceStatusPending && was != kxReferenceStatusCompleted)) continue;
            r.Flags = static_cast<uint16_t>((r.Flags & ~ReferenceRecord::kStatusMask) | status);
            --m_list.statusCounts[was];
            ++m_list.statusCounts[status];
            changed = true;
        }
        if (changed) notifyReferenceChanged();
        return changed;
    });
}

}  // namespace kxlib
