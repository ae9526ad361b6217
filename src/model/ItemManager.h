// The base of the seven record classes: seven virtual operations in a fixed slot order, and the
// class-level helpers that apply an operation to a whole list.
#pragma once

#include <memory>
#include <string>

#include "model/ItemList.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

class XmlDocument;
class XmlElement;

class TItemM {
public:
    TItemM() = default;
    virtual ~TItemM() = default;

    // The seven operations every record defines. Each format keeps its operations of every record in
    // one file: ImportLine in src/formats/OlderReport.cpp, LoadFromNode and SaveToNode in
    // src/formats/XmlReport.cpp, WriteStatus in src/listing/StatusListing.cpp; CheckPeriod, Contains and
    // Clone in the record's own .cpp under src/model/.

    // Fills the record from one line of the older text report. The line is the raw
    // Windows-1250 bytes; fields are cut by byte column and converted afterwards. Returns the
    // number of problems appended to `messages`.
    virtual int ImportLine(const std::string& line, TStrings& messages) = 0;
    // Fills the record and its children from its XML element; the number of problems.
    virtual int LoadFromNode(const XmlElement& node, TStrings& messages) = 0;
    // Writes the record and its children as an element of `parent`, or as the document
    // element when there is no parent.
    virtual void SaveToNode(XmlDocument& doc, XmlElement* parent) const = 0;
    // Appends the record's lines to the status listing.
    virtual void WriteStatus(TStrings& lines) const = 0;
    // 0 when the record and everything beneath it pass the period check; otherwise non-zero,
    // with `failing` set to the first failing record in depth-first list order.
    virtual int CheckPeriod(const TItemM*& failing, TDateTime period) const = 0;
    // True when `item` is this very record or lies beneath it.
    virtual bool Contains(const TItemM* item) const { return item == this; }
    // A deep copy owned by the caller; it shares no record with this one. Every record makes it with its
    // class's copy constructor, which copies each field, the child lists deep (TItemList's copy).
    virtual std::unique_ptr<TItemM> Clone() const = 0;

    // The date rule of one record: 0 passes, 1 the end lies before the start, 2 the end lies outside
    // the period's month. `message` receives the Hungarian text for 1 and 2 and is untouched for 0.
    static int CheckDates(bool hasEnd, const std::string& startName, TDateTime start, TDateTime end,
                          const std::string& endName, std::string& message, TDateTime period);

    // CheckPeriod of each item in index order; -1 at the first failing one, 0 when all pass.
    template <class T>
    static int CheckList(const TItemList<T>& list, const TItemM*& failing, TDateTime period) {
        for (const T& item : list)
            if (item.CheckPeriod(failing, period) != 0) return -1;
        return 0;
    }

    // True as soon as one item's Contains answers true.
    template <class T> static bool ListContains(const TItemList<T>& list, const TItemM* item) {
        for (const T& x : list)
            if (x.Contains(item)) return true;
        return false;
    }

    // A new list with the Clone of every item, in the same order.
    template <class T> static TItemList<T> CloneList(const TItemList<T>& list) { return TItemList<T>(list); }

    // Clone with the record's own class.
    template <class T> static std::unique_ptr<T> CloneOf(const T& item) {
        return std::unique_ptr<T>(static_cast<T*>(item.Clone().release()));
    }

protected:
    // Records are copied only whole, through Clone (a copy constructor of the record's own class).
    TItemM(const TItemM&) = default;
    TItemM& operator=(const TItemM&) = default;
};
