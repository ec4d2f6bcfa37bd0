// The atlas packer: largest area first, each placement splitting its free
// node into the two children that leave the largest single free rectangle.

#include "texturepacker.h"

#include <algorithm>

namespace {

// the size, pixels and description of a source (its own record or its
// working copy), leaving the position and children
template <typename Node, typename From>
void take_contents(Node &to, From const &from)
{
	to.width = from.width;
	to.height = from.height;
	to.hash = from.hash;
	to.format = from.format;
	to.rowpixels = from.rowpixels;
	to.palette = from.palette;
	to.pixels = from.pixels;
}

} // anonymous namespace

// Opens one square page at a time and lets fill() place all it can there before opening the next.
// False means that a source does not fit even an empty page, and bins is then left as it was. An
// empty source list gives no bins and true.
bool atlas_packer::pack(std::vector<atlas_source> const &sources, std::vector<std::vector<atlas_entry>> &bins, std::int32_t size)
{
	m_placed = 0;
	m_first_open = 0;
	m_sources.clear();
	m_nodes.clear();
	m_roots.clear();
	m_size = size;

	m_sources.reserve(sources.size());
	for (atlas_source const &source : sources)
	{
		atlas_node node;
		take_contents(node, source);
		m_sources.push_back(node);
	}
	// fill() takes the first source that fits, so this order makes that the one with the largest
	// area; equal areas keep their input order. The 64-bit products avoid overflow.
	std::stable_sort(m_sources.begin(), m_sources.end(), [] (atlas_node const &a, atlas_node const &b)
	{
		return std::int64_t(a.width) * a.height > std::int64_t(b.width) * b.height;
	});
	// each placement appends two nodes to the tree
	m_nodes.reserve(m_sources.size() * 2 + 16);

	while (m_placed < m_sources.size())
	{
		atlas_node root;
		root.width = root.height = size;
		root.hash = FREE_HASH;
		m_nodes.push_back(root);
		std::int32_t const index = std::int32_t(m_nodes.size() - 1);
		m_roots.push_back(index);
		if (!fill(index))
			return false;
	}

	bins.resize(m_roots.size());
	for (std::size_t i = 0; i < m_roots.size(); ++i)
	{
		// The caller's vector may hold entries from an earlier call, which resize keeps.
		bins[i].clear();
		flatten(m_roots[i], bins[i]);
	}
	return true;
}

bool atlas_packer::fill(std::int32_t node)
{
	// Skips the run of placed sources at the front, so that later searches need not pass over it
	// again.
	while (m_first_open < m_sources.size() && m_sources[m_first_open].placed)
		++m_first_open;
	std::int32_t const width = m_nodes[node].width, height = m_nodes[node].height;
	std::size_t found = m_sources.size();
	for (std::size_t i = m_first_open; i < m_sources.size(); ++i)
	{
		atlas_node const &source = m_sources[i];
		if (!source.placed && source.width <= width && source.height <= height)
		{
			found = i;
			break;
		}
	}
	if (found == m_sources.size())
		return false;

	++m_placed;
	split(node, std::int32_t(found));
	// The results are ignored, as a child that nothing fits into just stays free. The child with
	// the larger area is filled first. The node is indexed anew for each call because the
	// recursion can move the contents of m_nodes.
	fill(m_nodes[node].first);
	fill(m_nodes[node].second);
	return true;
}

void atlas_packer::split(std::int32_t node, std::int32_t source)
{
	// Keeps the free rectangle, whose size take_contents overwrites below with that of the source.
	atlas_node const before = m_nodes[node];
	atlas_node &placed = m_sources[source];
	std::int32_t const x = before.x, y = before.y, W = before.width, H = before.height;
	std::int32_t const w = placed.width, h = placed.height;

	struct rect { std::int32_t x, y, width, height; std::int64_t area() const { return std::int64_t(width) * height; } };
	rect const a{ x, y + h, w, H - h };         // below, as wide as the source
	rect const c{ x + w, y, W - w, H };         // right, full height
	rect const b{ x + w, y, W - w, h };         // right, as tall as the source
	rect const d{ x, y + h, W, H - h };         // below, full width

	rect first, second;
	// For a 60x40 source in a 100x100 node, a has area 3600, c 4000, b 1600 and d 6000. The
	// largest is d, so the node is split into b and d, with d first. A tie also takes b and d.
	if (std::max(a.area(), c.area()) > std::max(b.area(), d.area()))
	{
		first = (a.area() > c.area()) ? a : c;
		second = (a.area() > c.area()) ? c : a;
	}
	else
	{
		first = (b.area() > d.area()) ? b : d;
		second = (b.area() > d.area()) ? d : b;
	}

	auto const child = [&before] (rect const &r)
	{
		atlas_node result = before;
		result.x = r.x;
		result.y = r.y;
		result.width = r.width;
		result.height = r.height;
		return result;
	};
	m_nodes.push_back(child(first));
	m_nodes.push_back(child(second));

	// Taken only after both push_back calls, which may reallocate m_nodes and leave an earlier
	// reference dangling.
	atlas_node &target = m_nodes[node];
	target.first = std::int32_t(m_nodes.size() - 2);
	target.second = std::int32_t(m_nodes.size() - 1);
	take_contents(target, placed);
	placed.placed = true;
}

void atlas_packer::flatten(std::int32_t node, std::vector<atlas_entry> &bin) const
{
	while (node >= 0)
	{
		atlas_node const &current = m_nodes[node];
		// A node with hash 0 yields no entry and ends this branch.
		if (current.hash == 0)
			return;
		bin.push_back(atlas_entry{ current.hash, current.format, current.width, current.height, current.x, current.y,
				current.rowpixels, current.palette, current.pixels });
		if (current.first >= 0)
			flatten(current.first, bin);
		// The second child continues in the loop instead of recursing, and a negative index ends
		// it.
		node = current.second;
	}
}
