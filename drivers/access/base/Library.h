#pragma once
// The driver's type library (kxac90, built in code and exported by the
// plug-in with KX_EXPORT_TYPELIB) and the plug-in's class table
// (KX_COM_MODULE): Driver, Connection and the three problems creatable;
// Dispatcher, Project and the ten collections handed out only; then what
// the wrapper folders add (Wrappers.h). The library's help topics are
// kxac90TopicConstants; the property value enumerations that both wrapper
// folders type their properties with follow them (Enumerations.h).
// Declared here for every folder of the driver; defined by the composition
// (Library.cpp at the driver's root), which names every class.
//
// Failures: typeLibrary() throws the builder's com::Error (a fault of the
// tables); it is built once per process and kept. Thread-safe.

#include <driverkit/Library.h>

#include <vector>

namespace kxac90 {

const com::GUID& libraryId();
com::ComPtr<com::ITypeLib> typeLibrary();
const std::vector<com::ClassEntry>& classTable();

}  // namespace kxac90
