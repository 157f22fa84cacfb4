! Expected result-file and block-file listings of the basis functions of P-1, k = 0, one site
! of two atoms (x and -x+1), polar vectors, written with gfortran from the layouts of the
! listings. Regenerate with:
!   gfortran -o /tmp/p1bar p1bar_listing.f90 && (cd <this dir> && /tmp/p1bar)
! which writes p1bar_site.mdl and p1bar_site.rfb here.
program p1bar_listing
  implicit none
  character(len=8) :: lab(2)
  character(len=60) :: op(2), pair(2)
  character(len=256) :: line
  character(len=40) :: sk(2,2)
  real :: x(3,2)
  integer :: f(3,2,3,2)   ! component, atom, function, irrep
  integer :: i, j, m, t, k

  lab = ['Fe_1    ', 'Fe_2    ']
  op = [character(len=60) :: 'x,y,z', '-x+1,-y+1,-z+1']
  pair = [character(len=60) :: '(x,y,z)', '(-x,-y,-z) + (1,1,1)']
  x(:,1) = [0.1, 0.2, 0.3]
  x(:,2) = [0.9, 0.8, 0.7]
  f = 0
  do m = 1, 3
     f(m,1,m,1) = 1;  f(m,2,m,1) = -1   ! irrep 1: D(-1) = 1, the displacements opposite
     f(m,1,m,2) = 1;  f(m,2,m,2) = 1    ! irrep 2: D(-1) = -1
  end do
  sk(1,1) = 'Sk(1): (u,v,w)';  sk(2,1) = 'Sk(2): (-u,-v,-w)'
  sk(1,2) = 'Sk(1): (u,v,w)';  sk(2,2) = 'Sk(2): (u,v,w)'

  open(2, file='p1bar_site.mdl', status='replace')
  open(4, file='p1bar_site.rfb', status='replace')
  write(2,'(/,80a)') ('-', i = 1, 80)
  write(2,'(/,a)') ' => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: '
  write(2,'(a,i2)') '                    Calculation for SITE number: ', 1
  write(2,'(a,/)') '                (Only non-null functions are written) '
  do j = 1, 2
     write(2,'(/,a,87a)') '   ', ('+', i = 1, 87)
     write(2,'(3(a,i2),a)') ' => Basis functions of Representation IRrep(', j, ') of dimension ', 1, &
          ' contained', 3, ' times in GAMMA'
     write(2,'(a,87a,/)') '   ', ('+', i = 1, 87)
     if (j == 1) then
        write(4,'(a,i2)') '                 X       Y       Z           for site: ', 1
        do i = 1, 2
           write(4,'(a,a8,a,3f8.4,2a)') ' -> ', lab(i), ': ', x(:,i), '  : ', pair(i)
        end do
     end if
     write(4,'(/,3(a,i2),a)') ' => Basis functions of Representation IRrep(', j, ') of dimension ', 1, &
          ' contained', 3, ' times in GAMMA'
     write(4,'(2(a,i2))') '    Representation number    : ', j, ' for Site: ', 1
     write(4,'(a,i2)') '    Number of basis functions: ', 3
     write(2,'(a,4a)') '              SYMM  ', (trim(op(i))//'   ', i = 1, 2)
     write(2,'(a,4(a,a8,a))') '              Atoms:    ', ('  ', lab(i), '        ', i = 1, 2)
     do m = 1, 3
        write(2,'(3(a,i2),a,4(a,3i5,a))') ' BsV(', m, ',', 1, ':', 2, '):Re ', ('(', f(:,i,m,j), ') ', i = 1, 2)
     end do
     write(2,'(a)') ' '
     write(2,'(/,a)') ' ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: '// &
          'coefficients u,v,w,p,q ....(may be complex!)'
     write(2,'(a)') '       '
     write(2,'(a)') '       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related '
     write(2,'(a)') '       by lattice translations are the following:'
     write(4,'(/,a)') ' ----- Block-of-lines for RCF start just below this line'
     write(4,'(a)') 'P -1                           <--Space group symbol for hkl generation'
     write(4,'(a)') '! Nsym   Cen  Laue Ireps N_Bas '
     write(4,'(5i6)') 2, 1, 1, -1, 3
     write(4,'(a)') '! Real(0)-Imaginary(1) indicator for Ci'
     write(4,'(36i3)') (0, m = 1, 3)
     do i = 1, 2
        write(4,'(a,a)') 'SYMM ', op(i)
        write(2,'(/,a,a,a,a,3f8.4)') '       SYMM ', op(i), '   Atom: ', lab(i), x(:,i)
        line = 'BASR'
        t = 6
        do m = 1, 3
           write(line(t:),'(3i3)') f(:,i,m,j)
           t = t + 10
        end do
        write(4,'(a)') trim(line)
        line = 'BASI'
        t = 6
        do m = 1, 3
           write(line(t:),'(3i3)') (0, k = 1, 3)
           t = t + 10
        end do
        write(4,'(a)') trim(line)
        write(2,'(a)') '       '//trim(sk(i,j))
     end do
     write(4,'(a)') ' ----- End-of-block of lines for RCF '
  end do
  write(2,'(80a)') ('-', i = 1, 80)
  close(2)
  close(4)
end program p1bar_listing
