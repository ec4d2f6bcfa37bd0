// Told whenever the slider list of a window changed shape, so that the
// host fetches it again.
#pragma once

class slider_dirty_notifier
{
public:
	virtual ~slider_dirty_notifier() = default;
	virtual void mark_sliders_changed() = 0;
};
