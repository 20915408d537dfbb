// GLU tessellation of flattened contours into plain triangles, and boundary extraction for
// clipping and unions. GLU tessellators are not thread-safe, so each thread keeps its own.
#include <GL/glu.h>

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

}  // namespace

Triangles Tessellate(const Contours& contours, Winding rule) {
    Triangles out;
    if (!Usable(contours)) return out;
    TessJob job;
    if (!Tessellator().Run(contours, rule, false, job)) return out;
    out.vertices.reserve(job.vertices.size());
    for (const TessVertex& v : job.vertices) out.vertices.push_back({v.xyz[0], v.xyz[1]});
    out.indices = std::move(job.indices);
    out.indices.resize(out.indices.size() / 3 * 3);
    return out;
}

Contours Boundary(const Contours& contours, Winding rule) {
    if (!Usable(contours)) return {};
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
