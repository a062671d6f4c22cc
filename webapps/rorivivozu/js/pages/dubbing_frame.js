// The frame of a dubbing task: its inner frame is the page of the same name with "_ifm",
// given the frame's query (and the answer kind the frame itself does not read).
(function() {
  'use strict';
  var frame = document.getElementById('frame');
  var name = location.pathname.slice(location.pathname.lastIndexOf('/') + 1);
  var q = new URLSearchParams(frame.dataset.query);
  var own = new URLSearchParams(location.search);
  if (own.has('akatonganswerType')) q.set('akatonganswerType', own.get('akatonganswerType'));
  frame.src = name.replace(/(\.tpl)$/, '_ifm$1') + '?' + q.toString();
})();
