! Writes the debug lines that the user-matrix, shortcut and programs passes give for the
! vernadin.ini beside this program: gfortran -o debug_lines debug_lines.f90 && ./debug_lines
! (it reads vernadin.ini and writes debug_lines.txt). Fortran's own fixed-length texts, ADJUSTL,
! list-directed reads and edit descriptors do the work.
program debug_lines
  implicit none
  character(len=256) :: line, text(5), value
  character(len=32) :: kw(10), details(10), label
  real :: m(3, 3, 5), work(3, 3)
  integer :: ios, i, k, n, e, c, l, p, count_mat, count_kw
  character(len=256) :: prog(9)
  character(len=31), parameter :: keys(9) = [character(len=31) :: &
       'structure_solution_name', 'structure_solution_reference', 'structure_solution_cif_ref', &
       'structure_refinement_name', 'structure_refinement_reference', 'structure_refinement_cif_ref', &
       'absorption_correction_name', 'absorption_correction_reference', 'absorption_correction_cif_ref']
  character(len=32), parameter :: labels(9) = [character(len=32) :: &
       'Structure_solution_name', 'Structure_solution_reference', 'Structure_solution_cif_ref', &
       'Structure_refinement_name', 'Structure_refinement_reference', 'Structure_refinement_cif_ref', &
       'Absorption_correction_name', 'Absorption_correction_reference', 'Absorption_correction_cif_ref']

  m = 0.0
  count_mat = 0
  count_kw = 0
  prog = 'start-up'
  open (unit=1, file='vernadin.ini', status='old')
  open (unit=2, file='debug_lines.txt', status='replace')

  ! matrices: the section is the first one of the file
  read (1, '(a)') line
  do
    read (1, '(a)', iostat=ios) line
    if (ios /= 0 .or. len_trim(line) == 0 .or. index(line, '=') == 0) exit
    l = len_trim(line)
    do k = 1, 5
      if (to_lower(line(1:5)) == 'mat_' // achar(48 + k)) exit
    end do
    if (k > 5) cycle
    work = 0.0
    value = adjustl(line(index(line, '=') + 1:))
    read (value, *, iostat=ios) work
    if (ios == 0) m(:, :, k) = work
    count_mat = max(count_mat, k)
    p = index(line, '!')
    if (p /= l) text(k) = adjustl(line(p + 1:l))
  end do
  do i = 1, count_mat
    write (label, '(a,i2)') 'User matrix #', i
    write (value, '(3(2x,3f4.0))') m(:, :, i)
    write (2, '(1x,a32,a,a,a,a)') label, ': ', trim(value), '   ! ', trim(text(i))
  end do

  ! shortcuts
  read (1, '(a)') line
  do
    read (1, '(a)', iostat=ios) line
    if (ios /= 0 .or. len_trim(line) == 0 .or. index(line, '=') == 0) exit
    e = index(line, '=')
    c = index(line, '!')
    if (c > e) then
      n = c - 1
    else
      n = len_trim(line)
    end if
    count_kw = count_kw + 1
    kw(count_kw) = line(1:e - 1)
    details(count_kw) = line(e + 1:n)
    details(count_kw) = adjustl(details(count_kw))
  end do
  do i = 1, count_kw
    write (label, '(a,i2)') 'User shortcut #', i
    write (2, '(1x,a32,a,a20,a,a)') label, ': ', kw(i), ' = ', trim(details(i))
  end do

  ! programs
  read (1, '(a)') line
  do
    read (1, '(a)', iostat=ios) line
    if (ios /= 0 .or. len_trim(line) == 0) exit
    p = index(line, '!')
    if (p > 0) line = line(1:p - 1)
    line = adjustl(line)
    e = index(line, '=')
    if (e == 0) exit
    do k = 1, 9
      if (to_lower(line(1:len_trim(keys(k)))) == trim(keys(k))) then
        prog(k) = adjustl(line(e + 1:))
        exit
      end if
    end do
  end do
  do k = 1, 9
    write (2, '(1x,a32,a,a)') labels(k), ': ', trim(prog(k))
  end do
  write (2, '(a)') ''
  write (2, '(a)') ''
  close (2)
  close (1)

contains

  function to_lower(s) result(t)
    character(len=*), intent(in) :: s
    character(len=len(s)) :: t
    integer :: j
    t = s
    do j = 1, len(s)
      if (s(j:j) >= 'A' .and. s(j:j) <= 'Z') t(j:j) = achar(iachar(s(j:j)) + 32)
    end do
  end function to_lower

end program debug_lines
