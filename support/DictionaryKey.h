#pragma once
// DictionaryKey: how Dictionary reads a text's key, open to its tests. The
// dictionary's look-up hashes a key and compares keys in blocks of code
// units, with "A".."Z" folded in place when it ignores case; these are the
// very functions it uses, so that they can be held against compareKeys
// (KeyTree.h), which defines what equal keys are.
//
// Both read only the given units; neither allocates nor fails. Equal keys
// (compareKeys(a, b, ignoreCase) == 0) have equal hashes under one seed.

#include "Frame.h"

#include <QStringView>

#include <cstdint>

namespace zkcom::detail {

// The 32-bit hash of the text's key under the seed.
ZKCOM_API uint32_t keyHash(uint64_t seed, QStringView text, bool ignoreCase);
// Texts of one length with equal keys.
ZKCOM_API bool sameKeyUnits(QStringView a, QStringView b, bool ignoreCase);

}  // namespace zkcom::detail
