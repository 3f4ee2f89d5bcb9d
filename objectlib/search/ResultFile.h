#pragma once
// ResultFile: the references section of a search file, written from and
// read into a result list (ResultList). AddToNameSpace puts every text that
// Save writes into the file's string table; Save writes the section at the
// file's position; Load reads it with the file's string table (0-based).
// SaveWithStringTable writes the string table (its count, then each text in
// text order, letter case counting) and the section behind it, without a
// second look-up of any text. LoadHeld reads with the file's string table
// already taken into the value dictionary (`held` gives the ItemID of each
// position, each a live entry the caller holds a reference to for the whole
// call); LoadAdopting reads from the reader's position (which it leaves
// after the section), and a load that succeeds may adopt the caller's
// references: `held` then keeps, in position order, the ItemIDs whose
// references are still the caller's. After a failure `held` is unchanged.
//
// The list's owner is told through two calls: `clear` empties the whole
// list (before a load, and after a load that fails), `loaded` follows a
// load that succeeded.
//
// Failure behaviour: raises com::Error with the context line
// "References.<member>". A load checks every count and string index against
// the bytes left and the string table before it allocates or reads, and the
// stored status and error counts against the records read (error 9 for a
// damaged section), and leaves the list empty, its view and order as they
// were, when it fails. Concurrency and lifetime: the user-interface thread only; lives
// for one call over a list that outlives it.

#include "ResultList.h"

#include <support/File.h>
#include <support/RecordReader.h>
#include <support/RecordWriter.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace kxlib {

class ResultFile {
public:
    ResultFile(ResultList& list, std::function<void()> clear, std::function<void()> loaded);

    void AddToNameSpace(zkcom::IDictionary* strings);
    void Save(zkcom::IFile* file, zkcom::IDictionary* strings);
    void SaveWithStringTable(zkcom::IFile* file);
    void Load(zkcom::IFile* file, const QStringList& strings);
    void LoadHeld(zkcom::IFile* file, const std::vector<int32_t>& held);
    void LoadAdopting(zkcom::RecordReader& in, std::vector<int32_t>& held);

private:
    // Writes the section; `position` gives the string table position of a
    // text by its ItemID (0: the empty text).
    void saveSection(zkcom::RecordWriter& out, const std::function<int32_t(int32_t)>& position);
    // Reads the section, its texts by string table position from `texts`.
    template <class Texts>
    void loadSection(zkcom::RecordReader& in, Texts& texts);
    void loadHeld(zkcom::RecordReader& in, const std::vector<int32_t>& held);

    ResultList& m_list;
    std::function<void()> m_clear;
    std::function<void()> m_loaded;
};

}  // namespace kxlib
