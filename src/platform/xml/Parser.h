// Reading an XML document: libxml2's SAX2 parser straight into the compact element tree, with no libxml2
// tree in between.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/XmlDocument.h"

namespace platform::xml {

// Sets libxml2 up once for the whole process: nothing outside the file itself is ever loaded, and on
// Windows a report in Windows-1250 reads through the compiled-in table.
void InitLibxml();

// Parses the bytes into a new read-only tree, with the declaration's version and encoding. Only elements
// and their attributes are kept: text, comments, processing instructions and blank runs are passed over
// by the parser without a callback. A start tag of more than `attributeLimit` attributes (0: no limit)
// ends the parse before libxml2 reads it; `childReader`, when set, gets each element under the document
// element once it is complete, which then leaves the tree. With `consume` the bytes are read once and
// their memory given back on the way: their content is lost. Throws XmlError when the bytes are empty,
// not well-formed or carry a document type declaration.
std::unique_ptr<XmlBuiltTree> Parse(std::string_view bytes, std::string& version, std::string& encoding,
                                    int attributeLimit, const XmlDocument::ChildReader& childReader,
                                    bool consume);

} // namespace platform::xml
