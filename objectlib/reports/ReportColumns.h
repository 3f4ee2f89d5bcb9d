#pragma once
// The sections and columns of a report:
//
// Sections: the report's sections in the order added, keyed by name
// (without regard to case). Add fails on a name already present with the
// container's duplicate-key error, Find on a missing one with its
// missing-element error; Item takes a text as a key, any other value as a
// 0-based position (outside: the container's error).
//
// Section: heading, all its columns (Columns) and the chosen ones
// (SelectedColumns), and the record-selection flags. Putting
// SupportsRecordSelection puts SelectedRecordsOnly to the same value.
// Renaming a section does not re-key it.
//
// Columns: a section's columns in the order added, keyed by name (without
// regard to case); Add gives each its 0-based position as Index.
//
// Column: name, index, heading, the Width computed by Format, the word
// delimiters handed to the text column, and NoWrap and MinWidth, stored
// for the builder (layout and drawing do not consult them).
//
// SelectedColumns: the chosen columns, always in ascending Index order,
// keyed by name, without duplicates. Add of a column already there and
// Remove of one that is not change nothing; Find of one not chosen gives
// null.
//
// Every member promotes errors with the context "<Class>.<member>".
// Concurrency: user-interface thread only. Sections, Columns and
// SelectedColumns are made on first access.

#include <Kxlib.h>

#include <com/DispatchObject.h>

#include <support/Collection.h>

#include <vector>

namespace kxlib {

struct _Column : com::IDispatch {
    static const com::IID& iid();
    virtual void putWordDelimiters(const QString& value) = 0;
    virtual QString WordDelimiters() = 0;
    virtual void putNoWrap(bool value) = 0;
    virtual bool NoWrap() = 0;
    virtual void putWidth(int32_t value) = 0;
    virtual int32_t Width() = 0;
    virtual void putMinWidth(int32_t value) = 0;
    virtual int32_t MinWidth() = 0;
    virtual void Initialize(const QString& Name, int32_t Index) = 0;
    virtual int32_t Index() = 0;
    virtual QString Name() = 0;
    virtual void putHeading(const QString& value) = 0;
    virtual QString Heading() = 0;
};

struct _Columns : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_Column> Add(const QString& Name) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Column> Find(const QString& Name) = 0;
    virtual com::ComPtr<_Column> Item(int32_t Index) = 0;
};

struct _SelectedColumns : com::IDispatch {
    static const com::IID& iid();
    virtual void Add(_Column* Column) = 0;
    virtual void Remove(const com::Variant& Index) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Column> Find(const QString& Name) = 0;
    virtual com::ComPtr<_Column> Item(int32_t Index) = 0;
    virtual void Clear() = 0;
};

struct _Section : com::IDispatch {
    static const com::IID& iid();
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual void putHeading(const QString& value) = 0;
    virtual QString Heading() = 0;
    virtual com::ComPtr<_Columns> Columns() = 0;
    virtual com::ComPtr<_SelectedColumns> SelectedColumns() = 0;
    virtual void putSupportsRecordSelection(bool value) = 0;
    virtual bool SupportsRecordSelection() = 0;
    virtual void putSelectedRecordsOnly(bool value) = 0;
    virtual bool SelectedRecordsOnly() = 0;
};

struct _Sections : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_Section> Add(const QString& Name) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Section> Find(const QString& Name) = 0;
    virtual com::ComPtr<_Section> Item(const com::Variant& Index) = 0;
};

class KXLIB_API Column : public com::DispatchObject<Column, _Column> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void putWordDelimiters(const QString& value) override { m_wordDelimiters = value; }
    QString WordDelimiters() override { return m_wordDelimiters; }
    void putNoWrap(bool value) override { m_noWrap = value; }
    bool NoWrap() override { return m_noWrap; }
    void putWidth(int32_t value) override { m_width = value; }
    int32_t Width() override { return m_width; }
    void putMinWidth(int32_t value) override { m_minWidth = value; }
    int32_t MinWidth() override { return m_minWidth; }
    void Initialize(const QString& Name, int32_t Index) override;
    int32_t Index() override { return m_index; }
    QString Name() override { return m_name; }
    void putHeading(const QString& value) override { m_heading = value; }
    QString Heading() override { return m_heading; }

private:
    QString m_name, m_heading;
    // A long text breaks at its spaces where the column allows; a builder
    // that wants another rule sets its own (an empty text breaks at the
    // width alone).
    QString m_wordDelimiters = QStringLiteral(" ");
    int32_t m_index = 0, m_width = 0, m_minWidth = 0;
    bool m_noWrap = false;
};

// An ordered list of objects keyed by name, on the support library's
// Collection (which keeps key order): the list keeps the order, the
// collection the keys and their errors.
class KXLIB_API KeyedList {
public:
    KeyedList();
    ~KeyedList();
    // Adds under the key (the collection's duplicate-key error), at a
    // position (default: the end).
    void add(com::IDispatch* item, const QString& key, size_t position = SIZE_MAX);
    // The object of a key (the collection's missing-element error).
    com::ComPtr<com::IDispatch> find(const QString& key);
    // The object of a key, or null.
    com::IDispatch* lookup(const QString& key);
    // The object at a position (outside: the collection's error).
    com::IDispatch* at(int32_t position);
    int32_t count() const { return static_cast<int32_t>(m_order.size()); }
    // Removes the entry of an object; false when it is not there.
    bool remove(com::IDispatch* item);
    void clear();
    const std::vector<com::IDispatch*>& items() const { return m_order; }

private:
    com::ComPtr<zkcom::Collection> m_keys;
    std::vector<com::IDispatch*> m_order;  // held by m_keys
    std::vector<QString> m_orderKeys;
};

class KXLIB_API Columns : public com::DispatchObject<Columns, _Columns> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    com::ComPtr<_Column> Add(const QString& Name) override;
    int32_t Count() override;
    com::ComPtr<_Column> Find(const QString& Name) override;
    com::ComPtr<_Column> Item(int32_t Index) override;

    // C++: the column at a position, no reference taken (null outside).
    Column* at(int32_t index);

private:
    KeyedList m_list;
};

class KXLIB_API SelectedColumns : public com::DispatchObject<SelectedColumns, _SelectedColumns> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Add(_Column* Column) override;
    void Remove(const com::Variant& Index) override;
    int32_t Count() override;
    com::ComPtr<_Column> Find(const QString& Name) override;
    com::ComPtr<_Column> Item(int32_t Index) override;
    void Clear() override;

    // C++: the column at a position, no reference taken (null outside).
    Column* at(int32_t index);

private:
    KeyedList m_list;
};

class KXLIB_API Section : public com::DispatchObject<Section, _Section> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void putName(const QString& value) override { m_name = value; }
    QString Name() override { return m_name; }
    void putHeading(const QString& value) override { m_heading = value; }
    QString Heading() override { return m_heading; }
    com::ComPtr<_Columns> Columns() override;
    com::ComPtr<_SelectedColumns> SelectedColumns() override;
    void putSupportsRecordSelection(bool value) override;
    bool SupportsRecordSelection() override { return m_supportsSelection; }
    void putSelectedRecordsOnly(bool value) override { m_selectedOnly = value; }
    bool SelectedRecordsOnly() override { return m_selectedOnly; }

    // C++: the collections (made on first access), no reference taken.
    kxlib::Columns& columns();
    kxlib::SelectedColumns& selected();

private:
    QString m_name, m_heading;
    com::ComPtr<kxlib::Columns> m_columns;
    com::ComPtr<kxlib::SelectedColumns> m_selected;
    bool m_supportsSelection = false, m_selectedOnly = false;
};

class KXLIB_API Sections : public com::DispatchObject<Sections, _Sections> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    com::ComPtr<_Section> Add(const QString& Name) override;
    int32_t Count() override;
    com::ComPtr<_Section> Find(const QString& Name) override;
    com::ComPtr<_Section> Item(const com::Variant& Index) override;

    // C++: the section at a position, no reference taken (null outside).
    Section* at(int32_t index);

private:
    KeyedList m_list;
};

}  // namespace kxlib
