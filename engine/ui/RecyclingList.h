// RecyclingList: a long list (or row) of cells on a ScrollArea that makes views only for the
// cells in sight plus a margin, and hands the views of cells that scroll away to the cells that
// scroll in. A data source says how many cells there are, how long each is, and fills a view for
// a cell; it gets the view from the list (GetCellView), which reuses a recycled one of the same
// kind or makes a new one with the source's factory.
//
// The list lays cells out from the top (vertical) or the left (horizontal) of the content, in
// the viewport's units. Scroll position 0 shows the first cell's start at the view's start.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Signal.h"
#include "engine/ui/ScrollArea.h"

namespace hc::ui {

class RecyclingList;

// The view of one cell. Subclass it to fill the view.
class RecyclingCell : public Component {
public:
    std::string identifier;  // the kind of view; only views of the same kind are reused
    int dataIndex = -1;
    // Called by RefreshActiveCellViews: redraw from the data the view shows.
    virtual void RefreshCellView() {}
};

class RecyclingListSource {
public:
    virtual ~RecyclingListSource() = default;
    virtual int GetNumberOfCells(RecyclingList& list) = 0;
    virtual float GetCellViewSize(RecyclingList& list, int dataIndex) = 0;
    // Returns a view filled for the cell, obtained with list.GetCellView.
    virtual RecyclingCell* GetCellView(RecyclingList& list, int dataIndex) = 0;
};

class RecyclingList : public Component {
public:
    float spacing = 0;
    float paddingStart = 0, paddingEnd = 0;
    // Views are kept for cells up to this far outside the view at either end (list units).
    float margin = 100;

    // The source may be a component; it is not called once it has been destroyed.
    void SetSource(RecyclingListSource* source);
    ScrollArea* scrollArea() const;
    bool vertical() const;

    // A recycled view of that kind (activated, under the content), or a new one from `make`,
    // which gets the content object as the parent to make it under.
    RecyclingCell* GetCellView(const std::string& identifier,
                               const std::function<RecyclingCell*(SceneObject& parent)>& make);

    // Asks the source again for everything and shows the list from `scrollPosition`.
    void ReloadData(float scrollPosition = 0);
    // Shows the cell's start at the view's start at once (clamped to the list's end).
    void JumpToDataIndex(int dataIndex, float offset = 0);
    // Redraws every view in use.
    void RefreshActiveCellViews();

    float ScrollPosition() const;
    void SetScrollPosition(float position);
    float ScrollSize() const;  // the furthest the list can scroll
    float CellStart(int dataIndex) const;
    int NumberOfCells() const { return int(sizes_.size()); }

    // Views in use, by data index order.
    std::vector<RecyclingCell*> ActiveCells() const;
    // Views made so far (in use or waiting to be reused).
    int CreatedViewCount() const { return created_; }

    Signal<RecyclingCell&> onCellVisible;
    Signal<RecyclingCell&> onCellHidden;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    RecyclingListSource* Source() const;
    RectTransform* Content() const;
    float ViewSize() const;
    void LayoutContent();
    void Refresh();
    void Recycle(int dataIndex);
    void Place(RecyclingCell& cell, int dataIndex);

    RecyclingListSource* source_ = nullptr;
    Ref<Object> sourceObject_;
    bool sourceIsObject_ = false;
    std::vector<float> sizes_;
    std::vector<float> starts_;
    float total_ = 0;
    std::map<int, Ref<RecyclingCell>> active_;
    std::map<std::string, std::vector<Ref<RecyclingCell>>> pool_;
    int created_ = 0;
    bool refreshing_ = false;
    Connection scrolled_;
};

}  // namespace hc::ui
