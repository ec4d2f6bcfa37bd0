// Stream buffer over a growable vector of characters, and the output stream
// that owns one.
//
// The storage is kept at its full capacity so that writes inside it never
// call overflow; the threshold marks the end of the data written so far (a
// high-water mark), which may lie before the end of the storage.  A user that
// formats many short messages rewinds the put position to 0 for each one and
// reuses the capacity from message to message.

#pragma once

#include <cstddef>
#include <ios>
#include <istream>
#include <ostream>
#include <utility>
#include <streambuf>
#include <vector>

namespace util {

template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_vectorbuf : public std::basic_streambuf<CharT, Traits>
{
public:
	using char_type = typename std::basic_streambuf<CharT, Traits>::char_type;
	using int_type = typename std::basic_streambuf<CharT, Traits>::int_type;
	using pos_type = typename std::basic_streambuf<CharT, Traits>::pos_type;
	using off_type = typename std::basic_streambuf<CharT, Traits>::off_type;
	using traits_type = Traits;
	using vector_type = std::vector<CharT, Allocator>;

	basic_vectorbuf(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) :
		std::basic_streambuf<CharT, Traits>(),
		m_mode(mode),
		m_storage(),
		m_threshold(0)
	{
		// the storage is empty: no areas, and at-end or append starts at 0
	}

	basic_vectorbuf(basic_vectorbuf const &) = delete;
	basic_vectorbuf &operator=(basic_vectorbuf const &) = delete;

	// The data written so far.  Shrinks the vector to the threshold; the put
	// position is kept, and the next write past the end grows the vector again
	// into the capacity it already has.
	vector_type const &contents()
	{
		if (m_mode & std::ios_base::out)
			raise_threshold(put_offset());
		if (m_storage.size() > m_threshold)
		{
			std::size_t const put = put_offset();
			m_storage.resize(m_threshold);
			set_put_area(put);
		}
		return m_storage;
	}

	// Replaces the storage; the new vector's elements count as written data.
	void vec(vector_type const &content)
	{
		m_storage = content;
		sync_areas();
	}

	void vec(vector_type &&content)
	{
		m_storage = std::move(content);
		sync_areas();
	}

	// Forgets the data but keeps the storage's capacity.
	void clear()
	{
		m_storage.clear();
		sync_areas();
	}

	// the characters the storage holds room for
	std::size_t capacity() const { return m_storage.capacity(); }

	// Forgets the data and gives the storage room for exactly this many
	// characters, letting go of a larger one.  Storage of that size already
	// is kept as it is, its old characters left to be written over, so that
	// the same size again costs no clearing.
	void reserve_exactly(std::size_t size)
	{
		if (m_storage.capacity() != size)
		{
			vector_type storage;
			storage.reserve(size);
			m_storage = std::move(storage);
			sync_areas();
		}
		else if (m_mode & std::ios_base::out)
		{
			m_threshold = 0;
			set_put_area(0);
			if (m_mode & std::ios_base::in)
				this->setg(m_storage.data(), m_storage.data(), m_storage.data());
		}
		else
		{
			m_storage.clear();
			sync_areas();
		}
		m_threshold = 0;
	}

	// Makes room for at least this many characters so that writing up to
	// there allocates nothing.  The data written so far is kept; the
	// positions are re-derived as for a replaced vector.
	void reserve(std::size_t size)
	{
		if (m_mode & std::ios_base::out)
		{
			raise_threshold(put_offset());
			if (m_storage.size() > m_threshold)
				m_storage.resize(m_threshold);
		}
		m_storage.reserve(size);
		sync_areas();
	}

protected:
	virtual int_type overflow(int_type ch) override
	{
		if (!(m_mode & std::ios_base::out))
			return traits_type::eof();
		if (traits_type::eq_int_type(ch, traits_type::eof()))
			return traits_type::not_eof(ch);

		std::size_t const woffset = put_offset();
		std::size_t const roffset = this->eback() ? std::size_t(this->gptr() - this->eback()) : 0;
		if (woffset < m_storage.size())
		{
			// room left in the storage (after contents shrank it)
			m_storage[woffset] = traits_type::to_char_type(ch);
		}
		else
		{
			m_storage.push_back(traits_type::to_char_type(ch));
		}
		m_storage.resize(m_storage.capacity());
		raise_threshold(woffset + 1);
		set_put_area(woffset + 1);
		if (m_mode & std::ios_base::in)
			this->setg(m_storage.data(), m_storage.data() + roffset, m_storage.data() + m_threshold);
		return ch;
	}

	virtual int_type underflow() override
	{
		if (!this->eback())
			return traits_type::eof();
		update_threshold();
		if (this->gptr() < this->egptr())
			return traits_type::to_int_type(*this->gptr());
		return traits_type::eof();
	}

	virtual int_type pbackfail(int_type ch = traits_type::eof()) override
	{
		if (!this->eback() || (this->gptr() <= this->eback()))
			return traits_type::eof();
		if (traits_type::eq_int_type(ch, traits_type::eof()))
		{
			this->gbump(-1);
			return traits_type::not_eof(ch);
		}
		if (traits_type::eq(traits_type::to_char_type(ch), this->gptr()[-1]))
		{
			this->gbump(-1);
			return ch;
		}
		if (!(m_mode & std::ios_base::out))
			return traits_type::eof();
		this->gbump(-1);
		*this->gptr() = traits_type::to_char_type(ch);
		return ch;
	}

	virtual pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
	{
		bool const in = which & std::ios_base::in;
		bool const out = which & std::ios_base::out;
		if ((!in && !out) || (in && out && (dir == std::ios_base::cur)))
			return pos_type(off_type(-1));
		if ((in && !(m_mode & std::ios_base::in)) || (out && !(m_mode & std::ios_base::out)))
			return pos_type(off_type(-1));

		update_threshold();
		off_type const end = off_type((m_mode & std::ios_base::out) ? m_threshold : m_storage.size());
		off_type newpos = off;
		if (dir == std::ios_base::cur)
			newpos += (out && !in) ? off_type(put_offset()) : (this->eback() ? off_type(this->gptr() - this->eback()) : 0);
		else if (dir == std::ios_base::end)
			newpos += end;
		else if (dir != std::ios_base::beg)
			return pos_type(off_type(-1));

		if (newpos < 0)
			return pos_type(off_type(-1));
		if (out && (m_mode & std::ios_base::app) && (newpos != end))
			return pos_type(off_type(-1));
		off_type const limit = out ? off_type(this->epptr() - this->pbase()) : end;
		if (newpos > limit)
			return pos_type(off_type(-1));

		char_type *const base = m_storage.data();
		if (out)
		{
			set_put_area(std::size_t(newpos));
			raise_threshold(std::size_t(newpos));
			if (m_mode & std::ios_base::in)
			{
				if (in)
					this->setg(base, base + newpos, base + m_threshold);
				else
					this->setg(base, this->eback() ? this->gptr() : base, base + m_threshold);
			}
		}
		else if (this->eback())
		{
			this->setg(this->eback(), this->eback() + newpos, this->egptr());
		}
		return pos_type(newpos);
	}

	virtual pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
	{
		return seekoff(off_type(pos), std::ios_base::beg, which);
	}

protected:
	// Re-derives both areas after the vector was replaced, cleared or
	// reserved.  With writing, the storage is stretched to its capacity and
	// the old size becomes the threshold.
	void sync_areas()
	{
		if (m_mode & std::ios_base::out)
		{
			std::size_t const end = m_storage.size();
			m_storage.resize(m_storage.capacity());
			if (m_storage.empty())
			{
				m_threshold = 0;
				this->setp(nullptr, nullptr);
				this->setg(nullptr, nullptr, nullptr);
			}
			else
			{
				char_type *const base = m_storage.data();
				m_threshold = end;
				set_put_area((m_mode & (std::ios_base::ate | std::ios_base::app)) ? end : 0);
				if (m_mode & std::ios_base::in)
					this->setg(base, base, base + m_threshold);
			}
		}
		else if (m_storage.empty())
		{
			this->setg(nullptr, nullptr, nullptr);
		}
		else if (m_mode & std::ios_base::in)
		{
			char_type *const base = m_storage.data();
			this->setg(base, base, base + m_storage.size());
		}
	}

private:
	std::size_t put_offset() const noexcept
	{
		return this->pbase() ? std::size_t(this->pptr() - this->pbase()) : 0;
	}

	void raise_threshold(std::size_t offset) noexcept
	{
		if (m_threshold < offset)
			m_threshold = offset;
	}

	// The threshold follows the put position; with reading too, the get area
	// ends at the threshold.
	void update_threshold() noexcept
	{
		if (m_mode & std::ios_base::out)
			raise_threshold(put_offset());
		if ((m_mode & std::ios_base::in) && this->eback() && (this->egptr() < (this->eback() + m_threshold)))
			this->setg(this->eback(), this->gptr(), this->eback() + m_threshold);
	}

	// Put area over the whole storage with the put position at offset.
	void set_put_area(std::size_t offset) noexcept
	{
		char_type *const base = m_storage.data();
		this->setp(base, base + m_storage.size());
		while (offset > std::size_t(INT_MAX_STEP))
		{
			this->pbump(INT_MAX_STEP);
			offset -= INT_MAX_STEP;
		}
		this->pbump(int(offset));
	}

	static constexpr int INT_MAX_STEP = 0x40000000;

	std::ios_base::openmode const m_mode;
	vector_type m_storage;
	std::size_t m_threshold;   // offset of the end of the written data
};


template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_ovectorstream : public std::basic_ostream<CharT, Traits>
{
public:
	using vectorbuf_type = basic_vectorbuf<CharT, Traits, Allocator>;
	using vector_type = typename vectorbuf_type::vector_type;

	basic_ovectorstream(std::ios_base::openmode mode = std::ios_base::out) :
		std::basic_ostream<CharT, Traits>(nullptr),
		m_rdbuf(mode | std::ios_base::out)
	{
		this->init(&m_rdbuf);
	}

	vectorbuf_type *rdbuf() const { return const_cast<vectorbuf_type *>(&m_rdbuf); }
	vector_type const &contents() { return m_rdbuf.contents(); }
	void vec(vector_type const &content) { m_rdbuf.vec(content); this->clear(); }
	void vec(vector_type &&content) { m_rdbuf.vec(std::move(content)); this->clear(); }
	void reserve(std::size_t size) { m_rdbuf.reserve(size); }

private:
	vectorbuf_type m_rdbuf;
};


// Reading and writing over one vector: what is written up to the threshold
// can be read back after seeking the read position.
template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_vectorstream : public std::basic_iostream<CharT, Traits>
{
public:
	using vectorbuf_type = basic_vectorbuf<CharT, Traits, Allocator>;
	using vector_type = typename vectorbuf_type::vector_type;

	basic_vectorstream(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) :
		std::basic_iostream<CharT, Traits>(nullptr),
		m_rdbuf(mode)
	{
		this->init(&m_rdbuf);
	}

	vectorbuf_type *rdbuf() const { return const_cast<vectorbuf_type *>(&m_rdbuf); }
	vector_type const &contents() { return m_rdbuf.contents(); }
	void vec(vector_type const &content) { m_rdbuf.vec(content); this->clear(); }
	void vec(vector_type &&content) { m_rdbuf.vec(std::move(content)); this->clear(); }
	void reserve(std::size_t size) { m_rdbuf.reserve(size); }

	// empties the data and resets the stream state; the capacity stays
	void clear_contents() { m_rdbuf.clear(); this->clear(); }
	std::size_t capacity() const { return m_rdbuf.capacity(); }
	// empties the data and resets the stream state, with room for exactly
	// this many characters
	void reserve_exactly(std::size_t size) { m_rdbuf.reserve_exactly(size); this->clear(); }

private:
	vectorbuf_type m_rdbuf;
};

using vectorbuf = basic_vectorbuf<char>;
using ovectorstream = basic_ovectorstream<char>;
using vectorstream = basic_vectorstream<char>;

extern template class basic_vectorbuf<char>;
extern template class basic_ovectorstream<char>;
extern template class basic_vectorstream<char>;

} // namespace util
