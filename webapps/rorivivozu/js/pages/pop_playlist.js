// One play list: its recordings in order; a click plays one, and each plays on to the next.
(function() {
  'use strict';
  var $ = zav.$;
  var entries = zav.data('playlist-data');
  if (!Array.isArray(entries)) entries = [];
  var player = $('player'), current = -1;
  $('empty').hidden = entries.length > 0;

  function play(index) {
    if (index < 0 || index >= entries.length) return;
    current = index;
    var items = $('tracks').children;
    for (var i = 0; i < items.length; i++) items[i].classList.toggle('current', i === index);
    $('now-playing').textContent = $('now-playing').title = String(entries[index].title || '');
    player.src = String(entries[index].wav || '');
    player.play().catch(function() {});
  }

  entries.forEach(function(entry, index) {
    var item = document.createElement('li');
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'track one-line';
    button.dataset.keyId = String(entry.keyId || '');
    button.textContent = button.title = String(entry.title || '');
    button.addEventListener('click', function() { play(index); });
    item.appendChild(button);
    $('tracks').appendChild(item);
  });
  player.addEventListener('ended', function() { play(current + 1); });
})();
