#pragma once
// Readable C++ type names for error messages ("Tolva::Glimmer::Board", not "N5Tolva7Glimmer5BoardE").
#include <string>
#include <typeinfo>

namespace Tolva::Platform {

std::string DemangleTypeName(const char* mangled);

template <class T>
const std::string& TypeName() {
    static const std::string name = DemangleTypeName(typeid(T).name());
    return name;
}

}  // namespace Tolva::Platform
