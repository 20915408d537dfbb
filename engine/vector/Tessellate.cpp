// GLU tessellation of flattened contours into plain triangles, and boundary extraction for
// clipping and unions. GLU tessellators are not thread-safe, so each thread keeps its own.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Log.h"
#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

struct TessVertex {
    GLdouble xyz[3];
    uint32_t index;
};

struct TessJob {
    // A deque so that pointers handed to GLU stay valid while vertices are added.
    std::deque<TessVertex> vertices;
    std::vector<uint32_t> indices;
    Contours loops;
    Contour currentLoop;
    bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}  // its presence alone forces GL_TRIANGLES

void GLAPIENTRY OnVertex(void* vertex, void* data) {
    auto* job = static_cast<TessJob*>(data);
    auto* v = static_cast<TessVertex*>(vertex);
    job->indices.push_back(v->index);
}

void GLAPIENTRY OnBoundaryVertex(void* vertex, void* data) {
    auto* job = static_cast<TessJob*>(data);
    auto* v = static_cast<TessVertex*>(vertex);
    job->currentLoop.push_back({v->xyz[0], v->xyz[1]});
}

void GLAPIENTRY OnBoundaryEnd(void* data) {
    auto* job = static_cast<TessJob*>(data);
    if (job->currentLoop.size() >= 3) job->loops.push_back(std::move(job->currentLoop));
    job->currentLoop.clear();
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* job = static_cast<TessJob*>(data);
    job->vertices.push_back({{coords[0], coords[1], 0}, uint32_t(job->vertices.size())});
    *out = &job->vertices.back();
}

void GLAPIENTRY OnError(GLenum error, void* data) {
    auto* job = static_cast<TessJob*>(data);
    if (!job->failed) {
        const GLubyte* text = gluErrorString(error);
        Log::Warning(std::string("vector art: tessellation failed: ") +
                     (text ? reinterpret_cast<const char*>(text) : "unknown error"));
    }
    job->failed = true;
}

class ThreadTessellator {
public:
    ThreadTessellator() : tess_(gluNewTess()) {
        if (!tess_) return;
        gluTessNormal(tess_, 0, 0, 1);
        gluTessProperty(tess_, GLU_TESS_TOLERANCE, 0);
        gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
        gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnCombine));
        gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(OnError));
    }
    ~ThreadTessellator() {
        if (tess_) gluDeleteTess(tess_);
    }
    ThreadTessellator(const ThreadTessellator&) = delete;
    ThreadTessellator& operator=(const ThreadTessellator&) = delete;

    bool Run(const Contours& contours, Winding rule, bool boundaryOnly, TessJob& job) {
        if (!tess_) {
            Log::Error("vector art: GLU has no tessellator");
            return false;
        }
        GLdouble glRule = GLU_TESS_WINDING_NONZERO;
        switch (rule) {
            case Winding::Odd:
                glRule = GLU_TESS_WINDING_ODD;
                break;
            case Winding::NonZero:
                glRule = GLU_TESS_WINDING_NONZERO;
                break;
            case Winding::Positive:
                glRule = GLU_TESS_WINDING_POSITIVE;
                break;
            case Winding::AbsGeqTwo:
                glRule = GLU_TESS_WINDING_ABS_GEQ_TWO;
                break;
        }
        gluTessProperty(tess_, GLU_TESS_WINDING_RULE, glRule);
        gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
        if (boundaryOnly) {
            gluTessCallback(tess_, GLU_TESS_VERTEX_DATA,
                            reinterpret_cast<_GLUfuncptr>(OnBoundaryVertex));
            gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnBoundaryEnd));
            gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, nullptr);
        } else {
            gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
            gluTessCallback(tess_, GLU_TESS_END_DATA, nullptr);
            gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA,
                            reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
        }
        for (const Contour& c : contours)
            for (const Point& p : c)
                job.vertices.push_back({{p.x, p.y, 0}, uint32_t(job.vertices.size())});
        gluTessBeginPolygon(tess_, &job);
        auto it = job.vertices.begin();
        for (const Contour& c : contours) {
            gluTessBeginContour(tess_);
            for (size_t i = 0; i < c.size(); ++i, ++it) gluTessVertex(tess_, it->xyz, &*it);
            gluTessEndContour(tess_);
        }
        gluTessEndPolygon(tess_);
        return !job.failed;
    }

private:
    GLUtesselator* tess_;
};

ThreadTessellator& Tessellator() {
    thread_local ThreadTessellator tess;
    return tess;
}

bool Usable(const Contours& contours) {
    for (const Contour& c : contours)
        if (c.size() >= 3) return true;
    return false;
}

// Strokes reach past their path by half their width, itself within the coordinate budget.
constexpr double kMaxTessCoordinate = 4 * budget::kMaxCoordinate;

struct Edge {
    Point a, b;
};

double Orient(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True for edges that cross at one point inside both; shared ends and touching do not count.
bool Cross(const Edge& p, const Edge& q, Point& at) {
    double d1 = Orient(p.a, p.b, q.a), d2 = Orient(p.a, p.b, q.b);
    double d3 = Orient(q.a, q.b, p.a), d4 = Orient(q.a, q.b, p.b);
    if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
        return false;
    double t = d3 / (d3 - d4);
    at = p.a + t * (p.b - p.a);
    return true;
}

// Counts crossings by splitting the picture into quarters until few edges share a box, each
// edge going into every quarter its box meets, and testing the edges of a box in pairs; a
// crossing counts only in the box that holds it. Art has short edges, so the splitting is about
// linear whatever the point density; a zigzag of long edges runs into the test budget instead
// and is refused without being counted out.
class CrossingCounter {
public:
    explicit CrossingCounter(std::vector<Edge> edges)
        : edges_(std::move(edges)),
          maxTests_(
              std::max(budget::kMinCrossingTests, budget::kCrossingTestsPerPoint * edges_.size())),
          maxCrossings_(
              std::max(budget::kMinCrossings, budget::kCrossingsPerPoint * edges_.size())) {}

    std::string Refusal() {
        std::vector<uint32_t> all(edges_.size());
        for (uint32_t i = 0; i < all.size(); ++i) {
            all[i] = i;
            root_.Add(edges_[i].a);
            root_.Add(edges_[i].b);
        }
        Count(all, root_, 0);
        return why_;
    }

private:
    static constexpr size_t kLeafEdges = 12;
    static constexpr size_t kStuckLeafEdges = 128;
    static constexpr int kMaxSplits = 40;

    bool Spend(size_t n) {
        work_ += n;
        if (work_ > maxTests_ && why_.empty())
            why_ = "too many crossing edges to check within " + std::to_string(maxTests_) +
                   " tests (crossing budget)";
        return why_.empty();
    }

    static bool Meets(const Edge& e, double minX, double minY, double maxX, double maxY) {
        return std::max(e.a.x, e.b.x) >= minX && std::min(e.a.x, e.b.x) <= maxX &&
               std::max(e.a.y, e.b.y) >= minY && std::min(e.a.y, e.b.y) <= maxY;
    }

    // Half-open boxes, closed on the picture's own far edges, so each point is in one box.
    bool Holds(const Rect& box, Point p) const {
        return p.x >= box.minX && (p.x < box.maxX || box.maxX >= root_.maxX) && p.y >= box.minY &&
               (p.y < box.maxY || box.maxY >= root_.maxY);
    }

    void Leaf(const std::vector<uint32_t>& ids, const Rect& box) {
        const size_t n = ids.size();
        if (!Spend(n * (n - 1) / 2)) return;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                Point at;
                if (!Cross(edges_[ids[i]], edges_[ids[j]], at) || !Holds(box, at)) continue;
                if (++crossings_ > maxCrossings_ && why_.empty()) {
                    why_ = "more than " + std::to_string(maxCrossings_) +
                           " edge crossings (crossing budget)";
                    return;
                }
            }
    }

    void Count(const std::vector<uint32_t>& ids, const Rect& box, int depth, int stuck = 0) {
        if (!why_.empty()) return;
        if (ids.size() <= kLeafEdges || depth >= kMaxSplits) return Leaf(ids, box);
        const double mx = (box.minX + box.maxX) / 2, my = (box.minY + box.maxY) / 2;
        const Rect quarters[4] = {{box.minX, box.minY, mx, my},
                                  {mx, box.minY, box.maxX, my},
                                  {box.minX, my, mx, box.maxY},
                                  {mx, my, box.maxX, box.maxY}};
        std::vector<uint32_t> parts[4];
        bool splits = false;
        size_t placed = 0;
        for (int q = 0; q < 4; ++q) {
            if (!Spend(ids.size())) return;
            const Rect& r = quarters[q];
            for (uint32_t id : ids)
                if (Meets(edges_[id], r.minX, r.minY, r.maxX, r.maxY)) parts[q].push_back(id);
            splits = splits || parts[q].size() < ids.size();
            placed += parts[q].size();
        }
        // Edges that all cross the middle gain nothing from further splitting, and edges that
        // mostly reach three quarters or four (a bundle overlapping in a small place, as a thin
        // stroke's pieces round a tight bend) would only be tested again in every quarter.
        if (!splits || placed >= 3 * ids.size()) return Leaf(ids, box);
        for (int q = 0; q < 4; ++q) {
            // A quarter that has kept most of the edges of its box twice running, a hundred or so
            // at most, is tested as it is: edges lying on top of each other (a stroke that
            // doubles back on itself) would otherwise keep every box along them splitting,
            // twice as many boxes at each level. A leaf counts exactly, so this only saves work.
            int kept = parts[q].size() * 4 >= ids.size() * 3 ? stuck + 1 : 0;
            if (kept >= 2 && parts[q].size() <= kStuckLeafEdges)
                Leaf(parts[q], quarters[q]);
            else
                Count(parts[q], quarters[q], depth + 1, kept);
        }
    }

    std::vector<Edge> edges_;
    const size_t maxTests_, maxCrossings_;
    Rect root_;
    size_t work_ = 0, crossings_ = 0;
    std::string why_;
};

std::string CrossingRefusal(const Contours& contours, size_t points) {
    std::vector<Edge> edges;
    edges.reserve(points);
    for (const Contour& c : contours) {
        if (c.size() < 2) continue;
        for (size_t i = 0; i < c.size(); ++i) edges.push_back({c[i], c[(i + 1) % c.size()]});
    }
    if (edges.size() < 4) return {};
    return CrossingCounter(std::move(edges)).Refusal();
}

}  // namespace

std::string TessellationRefusal(const Contours& contours) {
    size_t points = 0;
    for (const Contour& c : contours) {
        points += c.size();
        for (const Point& p : c)
            if (!(std::abs(p.x) <= kMaxTessCoordinate && std::abs(p.y) <= kMaxTessCoordinate))
                return "a point beyond the coordinate budget";
    }
    if (points > budget::kMaxTessellatorVertices)
        return std::to_string(points) + " points, more than " +
               std::to_string(budget::kMaxTessellatorVertices) + " (tessellator budget)";
    return CrossingRefusal(contours, points);
}

Triangles Tessellate(const Contours& contours, Winding rule, std::string* refusal) {
    Triangles out;
    if (!Usable(contours)) return out;
    if (std::string why = TessellationRefusal(contours); !why.empty()) {
        if (refusal && refusal->empty()) *refusal = std::move(why);
        return out;
    }
    TessJob job;
    if (!Tessellator().Run(contours, rule, false, job)) return out;
    out.vertices.reserve(job.vertices.size());
    for (const TessVertex& v : job.vertices) out.vertices.push_back({v.xyz[0], v.xyz[1]});
    out.indices = std::move(job.indices);
    out.indices.resize(out.indices.size() / 3 * 3);
    return out;
}

Contours Boundary(const Contours& contours, Winding rule, std::string* refusal) {
    if (!Usable(contours)) return {};
    if (std::string why = TessellationRefusal(contours); !why.empty()) {
        if (refusal && refusal->empty()) *refusal = std::move(why);
        return {};
    }
    TessJob job;
    if (!Tessellator().Run(contours, rule, true, job)) return {};
    return std::move(job.loops);
}

int WindingNumber(const Contours& contours, Point p) {
    int w = 0;
    for (const Contour& c : contours) {
        size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % n];
            if (a.y <= p.y) {
                if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++w;
            } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
                --w;
            }
        }
    }
    return w;
}

}  // namespace hc::vector
