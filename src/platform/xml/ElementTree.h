// The compact element tree behind XmlDocument and its XmlElement handles.
//
// Elements and attributes in two arrays, linked by index; every value is a NUL-terminated piece of one
// text buffer. Names repeat endlessly, so each is stored once, where it never moves.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/XmlDocument.h"
#include "platform/xml/BulkMemory.h"
#include "platform/xml/Writer.h"

struct XmlBuiltTree {
    using Offset = std::uint32_t; // 4 GiB of values is far beyond any report
    struct Attr {
        std::uint32_t name; // index into names
        Offset value;       // into text
        int next = -1;
    };
    struct Node {
        std::uint32_t name;
        int firstAttr = -1, lastAttr = -1;
        int firstChild = -1, lastChild = -1, next = -1, parent = -1;
    };

    std::vector<char, platform::xml::BulkAllocator<char>> text;
    std::vector<Node, platform::xml::BulkAllocator<Node>> nodes;
    std::vector<Attr, platform::xml::BulkAllocator<Attr>> attrs;
    // The names stored so far (a deque, so that a name never moves), and their indexes.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    int root = -1;
    bool readOnly = false;             // a parsed document
    std::unique_ptr<XmlStream> stream; // written as built: no elements are kept here

    XmlElement Element(int index) { return XmlElement(this, index); }
    const char* ValueAt(Offset offset) const { return text.data() + offset; }
    const std::string& NameOf(std::uint32_t name) const { return names[name]; }

    Offset Store(std::string_view s) {
        if (text.size() + s.size() + 1 > std::numeric_limits<Offset>::max())
            throw platform::XmlError("Az XML dokumentum túl nagy.");
        const auto offset = static_cast<Offset>(text.size());
        text.insert(text.end(), s.begin(), s.end());
        text.push_back('\0');
        return offset;
    }
    std::uint32_t Name(std::string_view s) {
        const auto found = nameIndex.find(s);
        if (found != nameIndex.end()) return found->second;
        const auto index = static_cast<std::uint32_t>(names.size());
        nameIndex.emplace(names.emplace_back(s), index);
        return index;
    }
    int NewNode(std::string_view name) { return NewNode(Name(name)); }
    int NewNode(std::uint32_t name) {
        Node n;
        n.name = name;
        nodes.push_back(n);
        return static_cast<int>(nodes.size()) - 1;
    }
    void Append(int parent, int child) {
        Node& p = nodes[static_cast<std::size_t>(parent)];
        if (p.lastChild < 0)
            p.firstChild = child;
        else
            nodes[static_cast<std::size_t>(p.lastChild)].next = child;
        p.lastChild = child;
        nodes[static_cast<std::size_t>(child)].parent = parent;
    }
    int FindAttr(int node, std::string_view name) const {
        for (int a = nodes[static_cast<std::size_t>(node)].firstAttr; a >= 0;
             a = attrs[static_cast<std::size_t>(a)].next)
            if (name == NameOf(attrs[static_cast<std::size_t>(a)].name)) return a;
        return -1;
    }
    void SetAttr(int node, std::string_view name, std::string_view value) {
        const std::uint32_t stored = Name(name);
        Node& n = nodes[static_cast<std::size_t>(node)];
        for (int a = n.firstAttr; a >= 0; a = attrs[static_cast<std::size_t>(a)].next)
            if (attrs[static_cast<std::size_t>(a)].name == stored) {
                attrs[static_cast<std::size_t>(a)].value = Store(value);
                return;
            }
        AppendAttr(node, stored, value);
    }
    // Adds the attribute after the element's others, without looking for one of the same name.
    void AppendAttr(int node, std::uint32_t name, std::string_view value) {
        attrs.push_back({name, Store(value), -1});
        const int index = static_cast<int>(attrs.size()) - 1;
        Node& n = nodes[static_cast<std::size_t>(node)];
        if (n.lastAttr < 0)
            n.firstAttr = index;
        else
            attrs[static_cast<std::size_t>(n.lastAttr)].next = index;
        n.lastAttr = index;
    }
};
