#pragma once
// The command bars of one open file: the built-in bars (kept for the
// session, never stored) followed by the file's custom bars, each stored as
// one MSysKxDesign row of kind "CommandBar" holding the bar's whole tree.
// Every change is written at once; a change the file refuses (a read-only
// file: 3027) is undone in memory and raised, so memory and file agree.
// A stored bar is written only while the file still holds the text this
// set read or last stored of it, compared in the write's own transaction
// against the file (never against memory): a bar another user (another
// process, another instance) stored since is refused with 3197 and the
// change undone in memory.
// Without an open file (the accessor gives null) there are no stored bars,
// and bars added then live for the session only, as the built-in ones do.
// Used on the application's thread only; the file accessor must stay valid
// for the set's life.
#include "BarNodes.h"
#include "JetFile.h"
#include "MsoError.h"

#include <functional>

namespace mso {

class BarSet {
public:
    // The open file, or null when none is open.
    using FileAccess = std::function<jet::JetFile*()>;

    // Reads the custom bars of the file; a stored bar that does not read
    // as a bar tree raises 3049 naming the file.
    explicit BarSet(FileAccess file);

    const std::vector<std::shared_ptr<BarNode>>& bars() const { return m_bars; }
    // The accessor used from now on (a newer caller's for the same file).
    void setFileAccess(FileAccess file) { m_file = std::move(file); }
    // The bar of that name (any case), null when there is none.
    std::shared_ptr<BarNode> find(const QString& name) const;
    // A new custom bar, stored at once; 5 for a name taken or empty.
    std::shared_ptr<BarNode> add(const QString& name, int type, int position);
    // Renames a top-level bar (5 for a built-in bar, an empty or taken name).
    void rename(BarNode& bar, const QString& name);
    // The name of the bar of a new custom pop-up: "Custom Popup " and the
    // lowest number above those of the pop-up bars of every tree.
    QString newPopupBarName() const;

    // Writes the tree that holds `bar` (built-in trees, and any tree while
    // no file is open, are not stored).
    void store(const BarNode& bar);

    // Sets `field` of a node of `bar`'s tree to `value` and stores the
    // tree; when storing fails the field keeps its old value.
    template <class T, class V>
    void assign(const BarNode& bar, T& field, V&& value)
    {
        T old = field;
        field = std::forward<V>(value);
        try {
            store(bar);
        } catch (...) {
            field = std::move(old);
            throw;
        }
    }

private:
    FileAccess m_file;
    std::vector<std::shared_ptr<BarNode>> m_bars;
};

}  // namespace mso
