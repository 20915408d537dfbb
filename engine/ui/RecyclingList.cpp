// Layout, visibility and reuse of a recycling list's cell views.
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace hc::ui {

// Scrolling drives the list: each value change reported by the scroll area runs Refresh. The area
// is looked up only here, so one added later is not connected.
void RecyclingList::OnCreate() {
    if (ScrollArea* s = scrollArea())
        scrolled_ = s->onValueChanged.Connect([this](Vec2) { Refresh(); });
    else
        Log::Warning("RecyclingList on '" + sceneObject().name() +
                     "' needs a ScrollArea on the same object");
}

void RecyclingList::OnDestroy() {
    scrolled_.Disconnect();
}

// Remembers whether the source is also an engine object. If so, a reference tracks its
// destruction; a plain source is held by bare pointer and must outlive its use here.
void RecyclingList::SetSource(RecyclingListSource* source) {
    source_ = source;
    Object* o = dynamic_cast<Object*>(source);
    sourceIsObject_ = o != nullptr;
    sourceObject_.Reset(o);
}

RecyclingListSource* RecyclingList::Source() const {
    if (sourceIsObject_ && !sourceObject_) return nullptr;
    return source_;
}

ScrollArea* RecyclingList::scrollArea() const {
    return sceneObject().GetComponent<ScrollArea>();
}

bool RecyclingList::vertical() const {
    ScrollArea* s = scrollArea();
    return !s || s->vertical;
}

RectTransform* RecyclingList::Content() const {
    ScrollArea* s = scrollArea();
    return s ? s->content.get() : nullptr;
}

float RecyclingList::ViewSize() const {
    ScrollArea* s = scrollArea();
    if (!s) return 0;
    const Rect r = s->viewRect();
    return vertical() ? r.height : r.width;
}

// Zero when the content fits: 1000 units of cells in a view of 300 scroll by 700, and 200 units do
// not scroll.
float RecyclingList::ScrollSize() const {
    return std::max(0.f, total_ - ViewSize());
}

// Content moves up (positive y) or left (negative x) as the list scrolls, so position 50 is y = 50
// or x = -50.
float RecyclingList::ScrollPosition() const {
    RectTransform* c = Content();
    if (!c) return 0;
    return vertical() ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

// Does not clamp; ReloadData and JumpToDataIndex clamp before calling.
void RecyclingList::SetScrollPosition(float position) {
    ScrollArea* s = scrollArea();
    RectTransform* c = Content();
    if (!s || !c) return;
    const Vec2 p = vertical() ? Vec2(c->anchoredPosition().x, position)
                              : Vec2(-position, c->anchoredPosition().y);
    // With no movement there is no change to report, so the refresh is made directly.
    if (p == c->anchoredPosition()) {
        Refresh();
        return;
    }
    s->SetContentPosition(p);  // refreshes through onValueChanged
}

float RecyclingList::CellStart(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= int(starts_.size())) return 0;
    return starts_[size_t(dataIndex)];
}

// Stretches the content across the view and pins its pivot to the start edge, so a change of
// total_ moves only the far end.
void RecyclingList::LayoutContent() {
    RectTransform* c = Content();
    if (!c) return;
    if (vertical()) {
        c->SetAnchors({0, 1}, {1, 1});
        c->pivot = {0.5f, 1};
        c->sizeDelta = {0, total_};
    } else {
        c->SetAnchors({0, 0}, {0, 1});
        c->pivot = {0, 0.5f};
        c->sizeDelta = {total_, 0};
    }
}

void RecyclingList::ReloadData(float scrollPosition) {
    // Walks a copy, because Recycle erases from active_. The views go to the pool, ready for the
    // cells loaded next.
    for (auto& [index, cell] : std::map<int, Ref<RecyclingCell>>(active_)) Recycle(index);
    active_.clear();
    sizes_.clear();
    starts_.clear();
    total_ = 0;
    RecyclingListSource* src = Source();
    if (src) {
        const int n = std::max(0, src->GetNumberOfCells(*this));
        float at = paddingStart;
        for (int i = 0; i < n; ++i) {
            float size = src->GetCellViewSize(*this, i);
            if (!(size >= 0)) size = 0;  // negative or NaN
            starts_.push_back(at);
            sizes_.push_back(size);
            // Spacing goes between cells only. With padding 10 at both ends, spacing 5 and two
            // cells of 50, the starts are 10 and 65 and the total is 125.
            at += size + (i + 1 < n ? spacing : 0);
        }
        total_ = at + paddingEnd;
    }
    LayoutContent();
    if (ScrollArea* s = scrollArea()) s->StopMovement();
    SetScrollPosition(std::clamp(scrollPosition, 0.f, ScrollSize()));
    // Fills the view even if the call above returned early; cells that are already active are
    // skipped.
    Refresh();
}

void RecyclingList::JumpToDataIndex(int dataIndex, float offset) {
    // An empty list would give the clamp below an upper bound of -1.
    if (sizes_.empty()) return;
    dataIndex = std::clamp(dataIndex, 0, int(sizes_.size()) - 1);
    if (ScrollArea* s = scrollArea()) s->StopMovement();
    SetScrollPosition(std::clamp(starts_[size_t(dataIndex)] + offset, 0.f, ScrollSize()));
}

void RecyclingList::RefreshActiveCellViews() {
    for (RecyclingCell* c : ActiveCells()) {
        Ref<RecyclingCell> keep(c);
        c->RefreshCellView();
        (void)keep;
    }
}

std::vector<RecyclingCell*> RecyclingList::ActiveCells() const {
    std::vector<RecyclingCell*> out;
    for (auto& [index, cell] : active_)
        if (cell) out.push_back(cell.get());
    return out;
}

RecyclingCell* RecyclingList::GetCellView(
    const std::string& identifier, const std::function<RecyclingCell*(SceneObject& parent)>& make) {
    RectTransform* content = Content();
    if (!content) {
        Log::Error("RecyclingList on '" + sceneObject().name() +
                   "' has no content to put cell views in");
        return nullptr;
    }
    auto& pool = pool_[identifier];
    while (!pool.empty()) {
        Ref<RecyclingCell> r = pool.back();
        pool.pop_back();
        // A pooled view may have been destroyed while it waited; such entries are dropped and the
        // next one is tried.
        if (!r || r->IsDestroyMarked()) continue;
        r->sceneObject().SetActive(true);
        return r.get();
    }
    RecyclingCell* made = make ? make(content->sceneObject()) : nullptr;
    if (!made) {
        Log::Error("RecyclingList: the view factory for '" + identifier + "' made nothing");
        return nullptr;
    }
    if (made->sceneObject().parent() != &content->sceneObject())
        made->sceneObject().SetParent(&content->sceneObject(), false);
    // Recycle files the view under this name, so it must match the pool searched above.
    made->identifier = identifier;
    ++created_;
    return made;
}

void RecyclingList::Recycle(int dataIndex) {
    auto it = active_.find(dataIndex);
    if (it == active_.end()) return;
    Ref<RecyclingCell> cell = it->second;
    active_.erase(it);
    if (!cell) return;
    onCellHidden.Raise(*cell);
    // Checked again because a handler of onCellHidden may have destroyed the view.
    if (!cell) return;
    cell->sceneObject().SetActive(false);
    pool_[cell->identifier].push_back(cell);
}

// Needs a valid index. Offsets run from the content's start edge, and y points up, so a vertical
// cell starting at 65 is placed at y = -65.
void RecyclingList::Place(RecyclingCell& cell, int dataIndex) {
    RectTransform* rt = cell.sceneObject().GetComponent<RectTransform>();
    if (!rt) rt = cell.sceneObject().AddComponent<RectTransform>();
    const float start = starts_[size_t(dataIndex)], size = sizes_[size_t(dataIndex)];
    if (vertical()) {
        rt->SetAnchors({0, 1}, {1, 1});
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, size};
        rt->SetAnchoredPosition({0, -start});
    } else {
        rt->SetAnchors({0, 0}, {0, 1});
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {size, 0};
        rt->SetAnchoredPosition({start, 0});
    }
}

void RecyclingList::Refresh() {
    if (refreshing_) return;  // a source that scrolls the list while filling a view
    refreshing_ = true;
    const float s = ScrollPosition();
    const float lo = s - margin, hi = s + ViewSize() + margin;
    // The cells that overlap [lo, hi].
    int first = int(std::upper_bound(starts_.begin(), starts_.end(), lo) - starts_.begin()) - 1;
    // The search gives the last cell starting at or before lo, or -1 if there is none. That cell
    // may still end too early: with cells at 10 and 65, each 50 long, and lo = 62, cell 0 ends at
    // 60 and is skipped.
    first = std::max(first, 0);
    while (first < int(starts_.size()) && starts_[size_t(first)] + sizes_[size_t(first)] < lo)
        ++first;
    // Starts one below first, so when no cell is in range the span is empty and every active view
    // is recycled.
    int last = first - 1;
    while (last + 1 < int(starts_.size()) && starts_[size_t(last + 1)] <= hi) ++last;

    // Collected first because Recycle changes the map. Recycling comes before filling so that the
    // freed views can be reused in this same pass.
    std::vector<int> gone;
    for (auto& [index, cell] : active_)
        if (index < first || index > last || !cell) gone.push_back(index);
    for (int index : gone) Recycle(index);

    RecyclingListSource* src = Source();
    for (int i = first; src && i <= last; ++i) {
        if (active_.count(i)) continue;
        // The source runs before dataIndex is set, so it must go by the index passed to it; a
        // reused view still carries its old one.
        RecyclingCell* cell = src->GetCellView(*this, i);
        if (!cell) {
            Log::Error("RecyclingList: the source gave no view for cell " + std::to_string(i));
            // The cell stays out of active_, so the next refresh asks for it again.
            continue;
        }
        cell->dataIndex = i;
        Place(*cell, i);
        active_[i] = cell;
        onCellVisible.Raise(*cell);
    }
    refreshing_ = false;
}

}  // namespace hc::ui
