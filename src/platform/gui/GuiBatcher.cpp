#include "platform/gui/GuiBatcher.h"

#include <algorithm>
#include <cmath>

namespace chicane {

void GuiBatcher::Build(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv) {
    listBase_.clear();
    indices_.clear();
    batches_.clear();
    vertexCount_ = 0;
    const ImVec2 size = data.DisplaySize, at = data.DisplayPos;
    gridW_ = std::max(1, int(std::ceil(size.x / kCell)));
    gridH_ = std::max(1, int(std::ceil(size.y / kCell)));
    const size_t cells = size_t(gridW_) * size_t(gridH_);
    if (stamp_.size() != cells) {
        stamp_.assign(cells, 0);
        solidLayer_.assign(cells, -1);
        texturedLayer_.assign(cells, -1);
        stampNow_ = 0;
    }
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        listBase_.push_back(vertexCount_);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;  // the game adds no callbacks
            // The clip rectangle in display pixels, cut to the display; a command clipped away draws nothing.
            ImVec4 clip(std::max(cmd.ClipRect.x - at.x, 0.0f), std::max(cmd.ClipRect.y - at.y, 0.0f),
                        std::min(cmd.ClipRect.z - at.x, size.x), std::min(cmd.ClipRect.w - at.y, size.y));
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            AddCommand(list, vertexCount_, cmd, clip, atlas, whiteUv);
        }
        vertexCount_ += uint32_t(list.VtxBuffer.Size);
    }
}

void GuiBatcher::AddCommand(const ImDrawList& list, uint32_t base, const ImDrawCmd& cmd, const ImVec4& clip,
                            ImTextureID atlas, ImVec2 whiteUv) {
    const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset;
    const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
    const uint32_t first = base + cmd.VtxOffset;
    const bool atlasCommand = cmd.TextureId == atlas;
    auto white = [&](const ImDrawVert& p) { return p.uv.x == whiteUv.x && p.uv.y == whiteUv.y; };
    tris_.clear();
    bool anySolid = false, anyTextured = false;
    for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
        const ImDrawVert &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        if (((a.col | b.col | c.col) & IM_COL32_A_MASK) == 0) continue;  // invisible
        const bool solid = atlasCommand && white(a) && white(b) && white(c);
        anySolid |= solid;
        anyTextured |= !solid;
        tris_.push_back({first + idx[t], first + idx[t + 1], first + idx[t + 2], 0, solid});
    }
    if (tris_.empty()) return;
    Unfan(v, first);

    int layers = 1;
    if (anySolid && anyTextured) {
        // A solid triangle goes above every textured triangle it may overlap (it is drawn in a later layer,
        // as a layer draws its solid run first) and no lower than the solid ones; a textured triangle no
        // lower than any it may overlap. Triangles that share no cell may change order.
        const uint32_t stamp = ++stampNow_;
        for (Tri& t : tris_) {
            const ImVec2 &p0 = v[t.i0 - first].pos, &p1 = v[t.i1 - first].pos, &p2 = v[t.i2 - first].pos;
            // Pixels outside the clip rectangle are never drawn, so overlaps there do not count.
            const float x0 = std::max(std::min({p0.x, p1.x, p2.x}), clip.x);
            const float x1 = std::min(std::max({p0.x, p1.x, p2.x}), clip.z);
            const float y0 = std::max(std::min({p0.y, p1.y, p2.y}), clip.y);
            const float y1 = std::min(std::max({p0.y, p1.y, p2.y}), clip.w);
            if (x1 < x0 || y1 < y0) {
                t.layer = 0;
                continue;
            }
            const int cx0 = std::clamp(int(x0) / kCell, 0, gridW_ - 1), cx1 = std::clamp(int(x1) / kCell, 0, gridW_ - 1);
            const int cy0 = std::clamp(int(y0) / kCell, 0, gridH_ - 1), cy1 = std::clamp(int(y1) / kCell, 0, gridH_ - 1);
            int layer = 0;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const size_t cell = size_t(cy) * size_t(gridW_) + size_t(cx);
                    if (stamp_[cell] != stamp) continue;
                    layer = std::max(layer, t.solid ? std::max(solidLayer_[cell], texturedLayer_[cell] + 1)
                                                    : std::max(solidLayer_[cell], texturedLayer_[cell]));
                }
            t.layer = layer;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const size_t cell = size_t(cy) * size_t(gridW_) + size_t(cx);
                    if (stamp_[cell] != stamp) {
                        stamp_[cell] = stamp;
                        solidLayer_[cell] = texturedLayer_[cell] = -1;
                    }
                    int& mark = t.solid ? solidLayer_[cell] : texturedLayer_[cell];
                    mark = std::max(mark, layer);
                }
            layers = std::max(layers, layer + 1);
        }
    }

    // Groups in drawing order: layer 0 solid, layer 0 textured, layer 1 solid, ... Each keeps its
    // triangles in their first order (a counting sort).
    const size_t groups = size_t(layers) * 2;
    groupStart_.assign(groups + 1, 0);
    groupArea_.assign(groups, 0.0f);
    for (const Tri& t : tris_) {
        const size_t g = size_t(t.layer) * 2 + (t.solid ? 0 : 1);
        ++groupStart_[g + 1];
        if (t.solid) {
            const ImVec2 &a = v[t.i0 - first].pos, &b = v[t.i1 - first].pos, &c = v[t.i2 - first].pos;
            groupArea_[g] += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
    }
    for (size_t g = 0; g < groups; ++g) groupStart_[g + 1] += groupStart_[g];
    const size_t start = indices_.size();
    indices_.resize(start + tris_.size() * 3);
    groupFill_.assign(groupStart_.begin(), groupStart_.end() - 1);
    for (const Tri& t : tris_) {
        uint32_t& at = groupFill_[size_t(t.layer) * 2 + (t.solid ? 0 : 1)];
        uint32_t* out = &indices_[start + size_t(at) * 3];
        out[0] = t.i0, out[1] = t.i1, out[2] = t.i2;
        ++at;
    }
    for (size_t g = 0; g < groups; ++g) {
        if (groupStart_[g + 1] == groupStart_[g]) continue;
        // A small solid run costs more as a draw of its own than sampling the white texel would: it joins
        // the textured runs around it (the atlas's white texel gives the same colour).
        const bool solid = g % 2 == 0 && groupArea_[g] >= kMinSolidPixels;
        Emit(solid, cmd.TextureId, clip, start + size_t(groupStart_[g]) * 3);
        batches_.back().indexCount += (groupStart_[g + 1] - groupStart_[g]) * 3;
    }
}

void GuiBatcher::Unfan(const ImDrawVert* v, uint32_t first) {
    auto same = [&](uint32_t a, uint32_t b) {
        const ImDrawVert &p = v[a - first], &q = v[b - first];
        return p.col == q.col && p.uv.x == q.uv.x && p.uv.y == q.uv.y;
    };
    for (size_t i = 0; i < tris_.size();) {
        // A fan: (a, b, c), (a, c, d), (a, d, e), ... over one colour, as convex fills come.
        // (A fill's fringe follows with a triangle that continues the pattern in another colour.)
        size_t j = i;
        if (same(tris_[i].i0, tris_[i].i1) && same(tris_[i].i0, tris_[i].i2))
            while (j + 1 < tris_.size() && tris_[j + 1].i0 == tris_[i].i0 && tris_[j + 1].i1 == tris_[j].i2 &&
                   tris_[j + 1].solid == tris_[i].solid && same(tris_[i].i0, tris_[j + 1].i2))
                ++j;
        const size_t count = j - i + 1;
        if (count >= kMinFan) {
            // The polygon's corners in order, then the same polygon cut into bands from top to bottom: each
            // new triangle takes the next corner down on either side. The corners and so the covered pixels
            // are the same (every pixel of a convex polygon is inside exactly one triangle of either cut),
            // and its colour is one colour, but no triangle is a sliver reaching across the whole shape,
            // which a rasterizer pays for in every block the sliver only grazes.
            corners_.clear();
            corners_.push_back(tris_[i].i0);
            corners_.push_back(tris_[i].i1);
            for (size_t k = i; k <= j; ++k) corners_.push_back(tris_[k].i2);
            const size_t n = corners_.size();
            auto y = [&](size_t k) { return v[corners_[k] - first].pos.y; };
            size_t top = 0, bottom = 0;
            for (size_t k = 1; k < n; ++k) {
                if (y(k) < y(top)) top = k;
                if (y(k) > y(bottom)) bottom = k;
            }
            if (y(top) == y(bottom)) {
                i = j + 1;
                continue;
            }
            // a and b: the last corner taken on each side (forward and backward from the top); na and nb the
            // next ones down. The bottom corner is taken last, when both sides reach it.
            size_t a = top, b = top, na = (top + 1) % n, nb = (top + n - 1) % n;
            const Tri proto = tris_[i];
            for (size_t out = i; out <= j;) {
                const bool sideA = na == bottom ? false : nb == bottom ? true : y(na) <= y(nb);
                const size_t next = sideA ? na : nb;
                if (a != top || b != top) {  // the first corner taken makes no triangle yet
                    Tri& t = tris_[out++];
                    t = proto;
                    t.i0 = corners_[a], t.i1 = corners_[b], t.i2 = corners_[next];
                }
                if (sideA) {
                    a = na;
                    na = (na + 1) % n;
                } else {
                    b = nb;
                    nb = (nb + n - 1) % n;
                }
            }
        }
        i = j + 1;
    }
}

void GuiBatcher::Emit(bool solid, ImTextureID texture, const ImVec4& clip, size_t firstIndex) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        const bool sameClip = last.clip.x == clip.x && last.clip.y == clip.y && last.clip.z == clip.z &&
                              last.clip.w == clip.w;
        if (last.solid == solid && (solid || last.texture == texture) && sameClip &&
            last.firstIndex + last.indexCount == firstIndex)
            return;  // the caller adds its indices to this draw
    }
    batches_.push_back({solid, texture, clip, uint32_t(firstIndex), 0});
}

}  // namespace chicane
